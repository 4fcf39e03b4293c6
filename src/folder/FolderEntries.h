#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QtGlobal>

#include "folder/ScreenshotFileRules.h"

namespace host {
struct EntryStatus;
}

// The entries of a watched folder that can pass the date rules now or, changing unseen,
// later, kept between scans. While the folder's events tell every change, a refresh re-reads
// only the entries they named (and those that can change unseen: symlinks, hard-linked files,
// folders); otherwise, or once the events lost track, it lists the whole folder. Lives on the
// watcher's thread.
class FolderEntries final {
public:
    struct Entry {
        QUrl url;
        std::optional<qint64> modified;
        qint64 size = 0;
        bool changesUnseen = false;
    };

    // `graceStart`: the earliest modification date that can be reported (milliseconds since
    // the epoch).
    FolderEntries(QUrl folderURL, QByteArray nativeFolder,
                  ScreenshotFileRules::NameFilter countsName, qint64 graceStart);

    // An entry the folder's events named: read again at the next refresh.
    void noteName(QByteArray name);
    // The events lost track: the next refresh lists the whole folder.
    void invalidate();

    // Brings the entries up to date at `now`. `trusted`: the folder's events tell every change
    // (`waitingForFolder`: the folder is not made yet, and its making is an event). `expired`
    // gets each entry whose date had left the recent window before it changed.
    void refresh(qint64 now, bool trusted, bool waitingForFolder,
                 const std::function<void(const QUrl&)>& expired);

    // By raw name.
    const QHash<QByteArray, Entry>& entries() const { return m_entries; }
    bool passesDates(const Entry& entry, qint64 now) const;
    bool counts(std::string_view name) const;
    // Whether the entries stand as the folder is, with nothing to list again.
    bool isValid() const { return m_valid; }
    // A picture named by an event and not read yet, or an entry that can change unseen: only
    // a tick would see what happened to it.
    bool awaitsATick() const;

private:
    void listAll(qint64 now, bool trusted, bool waitingForFolder,
                 const std::function<void(const QUrl&)>& expired);
    void update(const QByteArray& name, qint64 now,
                const std::function<void(const QUrl&)>& expired);
    bool keeps(const host::EntryStatus& status) const;
    void forgetIfExpired(const Entry& before, qint64 now,
                         const std::function<void(const QUrl&)>& expired) const;

    const QUrl m_folderURL;
    const QByteArray m_nativeFolder;
    const ScreenshotFileRules::NameFilter m_countsName;
    const qint64 m_graceStart;
    QHash<QByteArray, Entry> m_entries;
    QSet<QByteArray> m_pendingNames;  // named by events since the last refresh
    bool m_valid = false;
};
