#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QSet>
#include <QUrl>
#include <QtGlobal>

#include "folder/CompletionGate.h"
#include "folder/FolderEntries.h"
#include "folder/ScreenshotFileRules.h"

namespace host {
class DirectoryEvents;
}

// The scan of one watched folder and what it keeps between scans: the files known and
// ignored, the folder's entries and the pictures not whole yet. A scan takes the folder's
// queued events, brings the entries up to date and reports each new whole picture, in name
// order. Lives on the watcher's thread, apart from what start() sets before it runs.
class ScreenshotScanner final {
public:
    // What the folder's queued events called for.
    struct Heard {
        bool anything = false;
        bool burst = false;  // a scan now and a burst of re-scans
    };

    ScreenshotScanner(QUrl folderURL, ScreenshotFileRules::NameFilter countsName,
                      qint64 startedAtMsecs, std::function<void(const QUrl&)> report);
    ~ScreenshotScanner();
    ScreenshotScanner(const ScreenshotScanner&) = delete;
    ScreenshotScanner& operator=(const ScreenshotScanner&) = delete;

    // Before the thread runs: the files recent at start, and the folder's events from now on.
    void setKnownFiles(QSet<QUrl> files);
    void watch();
    // The events' descriptor, for a notifier; -1 without one.
    int eventsDescriptor() const;

    // Folds the queued folder events into the entries.
    Heard takeEvents();
    void scan();
    void ignore(const QUrl& file);
    // Ends the watch of the folder's events.
    void close();

    // Whether the folder's events alone will tell every change from now on, so that no tick
    // is needed: a local file system, a valid watch, and no picture waiting to be whole or
    // to be read again.
    bool eventsTellEverything() const;

private:
    void refreshEntries(qint64 now);

    const QUrl m_folderURL;
    const QByteArray m_nativeFolder;
    const std::function<void(const QUrl&)> m_report;
    std::unique_ptr<host::DirectoryEvents> m_events;
    FolderEntries m_entries;
    CompletionGate m_gate;  // new pictures wait here until they are whole
    QSet<QUrl> m_knownFiles;
    QSet<QUrl> m_ignoredFiles;
    bool m_waiting = false;  // a picture passed the dates but is not whole yet
};
