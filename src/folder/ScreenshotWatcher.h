#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QtGlobal>

#include "folder/ScreenshotFileRules.h"

class QThread;
class WatcherQueue;

// Watches one folder and reports each picture file saved into it after start(), once it is
// written to its end, once, on the GUI thread. Every scan, the folder events, the polling and
// the ignore requests run in order on a thread of the watcher's own.
class ScreenshotWatcher final {
public:
    using NameFilter = ScreenshotFileRules::NameFilter;

    ScreenshotWatcher(QUrl folderURL, std::function<void(QUrl)> onNewScreenshot,
                      NameFilter countsName = {});
    // Safe while a scan runs; nothing is reported once it returns.
    ~ScreenshotWatcher();
    Q_DISABLE_COPY_MOVE(ScreenshotWatcher)

    // Records the folder's recent pictures as known, here and now, then starts the event
    // source and the polling timer. Called once, on the GUI thread.
    void start();
    // Ends the event source and the polling timer; re-scans already scheduled still run.
    void stop();
    // Never report this file, from this call on, whatever the timing of the scans. Called on
    // the GUI thread.
    void ignore(const QUrl& file);
    // The folder it watches.
    QUrl folder() const;

    // How many scans have run so far; any thread (tests and benchmarks).
    quint64 scanCount() const;

    // The folder's picture files modified less than 180 s ago (later dates pass) whose names
    // count, standardised, in listing order; empty when the folder cannot be listed.
    static QList<QUrl> screenshotFiles(const QUrl& folder, const NameFilter& countsName = {});

private:
    struct Delivery;

    QUrl m_folderURL;
    NameFilter m_countsName;
    std::shared_ptr<Delivery> m_delivery;  // onNewScreenshot behind a liveness guard
    QDateTime m_startedAt;
    std::unique_ptr<QThread> m_thread;  // the watcher's serial queue
    WatcherQueue* m_queue = nullptr;    // lives on m_thread, deleted there
    bool m_started = false;
};
