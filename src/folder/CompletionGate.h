#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QUrl>
#include <QtGlobal>

#include "host/DirectoryEvents.h"
#include "picture/PictureEnds.h"

// Holds a folder's new pictures back until they are written to their end: a PNG or JPEG once
// its end is there, any other kind once it was moved in, or closed after writing and left
// unchanged for a while. A file that stays incomplete is logged once it has been still for
// 2 s, and is looked at again while it is new. Lives on the watcher's thread.
class CompletionGate final {
public:
    using Write = host::DirectoryEvents::Batch::Write;

    // How long an unchanged file of a kind whose bytes do not tell is left before it counts
    // as whole; also how long a whole PNG or JPEG may still be held open by its writer.
    static constexpr qint64 kSettleMsecs = 1000;
    // How long an incomplete file stays unchanged before it is logged and left alone.
    static constexpr qint64 kGiveUpMsecs = 2000;

    explicit CompletionGate(QByteArray folder);

    // What a writer did to a picture's bytes, in the order it happened.
    void noteWrite(const QByteArray& name, Write write);
    // Events were lost: what the writers did is unknown.
    void forgetWrites();

    // Whether the picture, as last listed (size, modification date), is complete at `now`
    // (milliseconds since the epoch). `url` names it in the log.
    bool isComplete(const QByteArray& name, const QUrl& url, qint64 size, qint64 modified,
                    qint64 now);
    // Ends one scan: keeps only what is known of the pictures asked about in it.
    void endScan();

private:
    struct Waiting {
        qint64 size = 0;
        qint64 modified = 0;
        qint64 changedAt = 0;  // when it was last seen to change
        PictureEnds::Verdict ends = PictureEnds::Verdict::incomplete;
        bool loggedIncomplete = false;
    };

    Waiting look(const QByteArray& name, qint64 size, qint64 modified, qint64 now) const;

    const QByteArray m_folder;
    QHash<QByteArray, Write> m_lastWrites;  // by raw name, since the last scan that asked
    QHash<QByteArray, Waiting> m_waiting;   // incomplete at the last scan
    QHash<QByteArray, Waiting> m_nextWaiting;
    QHash<QByteArray, Write> m_nextWrites;
};
