#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QtGlobal>

class QThread;

// Watches one folder and reports each picture file saved into it after start(), once it is
// written to its end, once, on the GUI thread. Every scan, the folder events, the polling and
// the ignore requests run in order on a thread of the watcher's own.
class ScreenshotWatcher final {
public:
    // Which picture names count in this folder, from the raw bytes of a visible picture's
    // name; runs on the watcher's thread. None: every picture counts.
    using NameFilter = std::function<bool(std::string_view name)>;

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
    class Queue;
    struct Delivery;

    QUrl folderURL;
    NameFilter countsName;
    std::shared_ptr<Delivery> delivery;  // onNewScreenshot behind a liveness guard
    QDateTime startedAt;
    std::unique_ptr<QThread> thread;  // the watcher's serial queue
    Queue* queue = nullptr;           // lives on `thread`, deleted there
    bool started = false;
};
