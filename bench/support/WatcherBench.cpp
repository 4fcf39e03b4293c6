/*
 * Supplies the parts from which measurements of screenshot watching are put together: a folder
 * filled with old entries, a subject that reports new files, waits that keep the event loop
 * turning, and readings of CPU time and wake-ups. startSubject puts either a ScreenshotWatcher or
 * a bare inotify loop behind the same callback, and the caller keeps the subject by holding the
 * returned pointer. The bare loop lists the folder on a thread of its own and posts each new name
 * to the application object. The application's event loop therefore has to turn, as runFor and
 * waitFor make it do when called there, before those callbacks arrive.
 */
#include "support/WatcherBench.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "folder/ScreenshotWatcher.h"
#include "host/DirectoryEntries.h"
#include "host/DirectoryEvents.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"
#include "support/TestPictures.h"

namespace bench {
namespace {

// The floor: inotify, and on each event one plain listing of the folder, new names posted to
// the GUI thread. No timer, no date rules.
class PlainInotifyLoop final {
public:
    PlainInotifyLoop(const QString& folder, std::function<void(QUrl)> onNew) : m_folder(folder) {
        m_thread.start();
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        // Blocks until the worker has run the set-up, so when the constructor returns the baseline
        // listing has been attempted and later files count as new. The thread has to be running
        // already, or this call would never return.
        QMetaObject::invokeMethod(
            m_context,
            [this, onNew = std::move(onNew)] {
                m_events = std::make_unique<host::DirectoryEvents>();
                // The watch comes before the baseline listing, so a file that lands between the
                // two counts as already present and is not reported.
                m_events->watch(QFile::encodeName(m_folder));
                list(nullptr);
                // Created on the worker thread, because a socket notifier works through the event
                // loop of the thread it lives in.
                m_notifier = new QSocketNotifier(m_events->fd(), QSocketNotifier::Read, m_context);
                QObject::connect(m_notifier, &QSocketNotifier::activated, m_context, [this, onNew] {
                    // Drained before listing: a file that arrives during the listing then leaves a
                    // fresh event and causes another pass. Draining afterwards could throw that
                    // event away.
                    m_events->drain();
                    list(&onNew);
                });
            },
            Qt::BlockingQueuedConnection);
    }
    // The notifier is deleted on its own thread, and before the events object whose descriptor it
    // watches. The context goes last, once the thread has ended and can no longer run anything on
    // it.
    ~PlainInotifyLoop() {
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                delete m_notifier;
                m_events.reset();
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    PlainInotifyLoop(const PlainInotifyLoop&) = delete;
    PlainInotifyLoop& operator=(const PlainInotifyLoop&) = delete;

private:
    // Reports by name only: with a and b seen and b and c in the folder, c is posted and the seen
    // set becomes b and c. A name that vanished and comes back is therefore reported again. A null
    // callback only records the names.
    void list(const std::function<void(QUrl)>* onNew) {
        const auto entries = host::listDirectory(m_folder);
        // A failed listing leaves the seen set as it was, so the next good one does not report old
        // names as new.
        if (!entries) return;
        QSet<QString> now;
        for (const host::DirectoryEntry& entry : *entries) {
            now.insert(entry.name);
            if (onNew && !m_seen.contains(entry.name)) {
                const QUrl url = QUrl::fromLocalFile(entry.path);
                // Queued, so it runs after this function has returned; the lambda therefore holds
                // its own copies of the callback and the URL.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [cb = *onNew, url] { cb(url); },
                    Qt::QueuedConnection);
            }
        }
        m_seen = std::move(now);
    }

    QString m_folder;
    QThread m_thread;
    QObject* m_context = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<host::DirectoryEvents> m_events;
    QSet<QString> m_seen;
};

}  // namespace

const char* title(Subject subject) {
    switch (subject) {
        case Subject::watcher:
            return "watcher";
        case Subject::watcherFullScans:
            return "watcher, full scans (NFS/SMB/FUSE)";
        case Subject::floor:
            return "plain inotify loop (floor)";
    }
    return "";
}

std::shared_ptr<void> startSubject(Subject subject, const QString& folder,
                                   std::function<void(QUrl)> onNew) {
    // Set on every start, to true or false, so that a full-scan subject does not leave it on for
    // the next one.
    host::DirectoryEvents::setDistrustAllForTesting(subject == Subject::watcherFullScans);
    // The pointer to void hides the type but still runs the right destructor, so dropping the last
    // copy stops the loop's thread.
    if (subject == Subject::floor)
        return std::make_shared<PlainInotifyLoop>(folder, std::move(onNew));
    auto watcher =
        std::make_shared<ScreenshotWatcher>(QUrl::fromLocalFile(folder), std::move(onNew));
    watcher->start();
    return watcher;
}

void runFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// deadline of zero. The loop polls without sleeping, which costs CPU time on the calling thread.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    QDeadlineTimer timer(deadline);
    while (!done()) {
        if (timer.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Index 0 gives entry-00000.txt and index 1 gives entry-00001.png, all empty and dated an hour
// back.
void fillFolder(const QString& folder, int count) {
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 0; i < count; ++i) {
        const QString path =
            folder + QStringLiteral("/entry-%1.%2")
                         .arg(i, 5, 10, QLatin1Char('0'))
                         .arg(i % 2 ? QStringLiteral("png") : QStringLiteral("txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        // Qt can set the time only while the file is open.
        file.setFileTime(old, QFileDevice::FileModificationTime);
        file.close();
    }
}

QByteArray wholePng() {
    QByteArray png = testing_support::noisePicture("PNG", QSize(128, 128));
    if (png.isEmpty()) std::abort();
    return png;
}

BenchFolder::BenchFolder() : m_dir(QDir::tempPath() + QStringLiteral("/pebblora-bench-XXXXXX")) {
    if (m_dir.isValid())
        host::PebbloraLog::setPathForTesting(m_dir.path() + QStringLiteral("/Pebblora.log"));
}

// Sorts its own copy. Of ten values, p = 0.5 takes index 5, the sixth smallest; p = 1 would give
// index 10 and is held at 9.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    return values[index];
}

// Counts all threads of the process, whereas threadCpuSeconds counts only the one that calls it.
double processCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double threadCpuSeconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Sums the voluntary context switches of the threads whose names match, one for each time such a
// thread gave up the processor to wait. The counts run from each thread's start, so a stretch of
// time is measured as the difference of two readings. PlainInotifyLoop does not name its thread
// this way, so it adds nothing.
quint64 watcherWakeUps() {
    quint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // The kernel keeps 15 bytes of "pebblora.screenshot-watcher".
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("pebblora.screen"))
            continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        // A thread can end between the listing and this point; it is then skipped.
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toULongLong();
    }
    return total;
}

}  // namespace bench
