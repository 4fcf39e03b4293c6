#include "folder/ScreenshotWatcher.h"

#include <string_view>
#include <utility>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>

#include "core/FileUrl.h"
#include "folder/WatcherQueue.h"
#include "host/Clock.h"
#include "host/DirectoryEntries.h"
#include "host/PebbloraLog.h"

namespace {

// How long destruction waits for a running scan before leaving the thread to end alone.
constexpr int kJoinMsecs = 500;

}  // namespace

struct ScreenshotWatcher::Delivery {
    std::function<void(QUrl)> onNewScreenshot;
    // Read and written on the GUI thread only. The owner renames a file and ignores its new
    // name in one GUI-thread task, so a report of that name, posted once the rename was
    // visible, always finds it here, whenever the watcher's own thread hears of the ignore.
    bool alive = true;
    QSet<QUrl> ignoredFiles;
};

ScreenshotWatcher::ScreenshotWatcher(QUrl folderURL, std::function<void(QUrl)> onNewScreenshot,
                                     NameFilter countsName)
    : m_folderURL(std::move(folderURL)),
      m_countsName(std::move(countsName)),
      m_delivery(std::make_shared<Delivery>(Delivery{std::move(onNewScreenshot), true, {}})),
      m_startedAt(host::now()),
      m_thread(std::make_unique<QThread>()) {
    m_thread->setObjectName(QStringLiteral("pebblora.screenshot-watcher"));
    // Each report is its own task on the GUI thread, in the order the scans found them.
    auto report = [delivery = m_delivery](const QUrl& url) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [delivery, url] {
                if (delivery->alive && delivery->onNewScreenshot &&
                    !delivery->ignoredFiles.contains(url))
                    delivery->onNewScreenshot(url);
            },
            Qt::QueuedConnection);
    };
    m_queue = new WatcherQueue(m_folderURL, m_countsName, m_startedAt.toMSecsSinceEpoch(),
                               std::move(report));
    m_queue->moveToThread(m_thread.get());
    // Deleted on its own thread, which is where its notifier and timers live.
    QObject::connect(m_thread.get(), &QThread::finished, m_queue, &QObject::deleteLater);
}

ScreenshotWatcher::~ScreenshotWatcher() {
    m_delivery->alive = false;  // reports already posted to the GUI thread now do nothing
    m_queue->markStopped();
    m_queue->markReleased();
    if (!m_started) {
        delete m_queue;  // the thread never ran: nothing of the queue lives there
        return;
    }
    m_thread->quit();
    if (m_thread->wait(QDeadlineTimer(kJoinMsecs))) return;
    // A listing stuck in the kernel (a hung network mount): the thread ends alone later and
    // takes the queue with it; holding the GUI thread for it would freeze the application.
    QThread* running = m_thread.release();
    QObject::connect(running, &QThread::finished, running, &QObject::deleteLater);
}

void ScreenshotWatcher::start() {
    if (m_started) return;
    m_started = true;
    host::PebbloraLog::write(QStringLiteral("watcher start"));

    const QList<QUrl> files = screenshotFiles(m_folderURL, m_countsName);
    m_queue->scanner().setKnownFiles(QSet<QUrl>(files.begin(), files.end()));
    // Watched before this returns, so changes from now on are queued even before the thread
    // takes them up.
    m_queue->scanner().watch();

    QMetaObject::invokeMethod(
        m_queue, [q = m_queue] { q->begin(); }, Qt::QueuedConnection);
    m_thread->start();
}

void ScreenshotWatcher::stop() {
    m_queue->markStopped();
    QMetaObject::invokeMethod(
        m_queue, [q = m_queue] { q->cancel(); }, Qt::QueuedConnection);
}

QUrl ScreenshotWatcher::folder() const {
    return m_folderURL;
}

void ScreenshotWatcher::ignore(const QUrl& file) {
    const QUrl standardized = FileUrl::standardized(file);
    m_delivery->ignoredFiles.insert(standardized);
    QMetaObject::invokeMethod(
        m_queue, [q = m_queue, standardized] { q->ignore(standardized); }, Qt::QueuedConnection);
}

quint64 ScreenshotWatcher::scanCount() const {
    return m_queue->scanCount();
}

QList<QUrl> ScreenshotWatcher::screenshotFiles(const QUrl& folder, const NameFilter& countsName) {
    const qint64 now = host::now().toMSecsSinceEpoch();
    QList<QUrl> files;
    const bool ok = host::visitEntries(
        ScreenshotFileRules::nativePath(folder),
        [&countsName](std::string_view name) {
            return ScreenshotFileRules::countsAsScreenshot(name, countsName);
        },
        [&files, &folder, now](std::string_view name, const host::EntryStatus& status) {
            if (status.modifiedMsecs && ScreenshotFileRules::isRecent(now, *status.modifiedMsecs))
                files.append(ScreenshotFileRules::fileUrl(folder, name));
        });
    return ok ? files : QList<QUrl>();
}
