#include "folder/ScreenshotWatcher.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "core/FileUrl.h"
#include "folder/CompletionGate.h"
#include "host/Clock.h"
#include "host/DirectoryEntries.h"
#include "host/DirectoryEvents.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"
#include "picture/PictureExtensions.h"

namespace {

constexpr qint64 kRecentWindowMsecs = 180 * 1000;
constexpr qint64 kStartGraceMsecs = 2 * 1000;
constexpr int kPollIntervalMsecs = 100;
// While the folder's events tell every change, the timer only checks now and then that the
// path still names the watched folder; it wakes nobody ten times a second.
constexpr int kGuardIntervalMsecs = 5000;
constexpr int kRescanDelaysMsecs[] = {30, 120, 300};
// Wake-ups for events that call for no scan, within one polling interval, before the source
// naps: a file written in small pieces beside the shots sends events without end.
constexpr int kQuietWakeUpsPerInterval = 32;
// While another program keeps writing, the events are read this often, all at once.
constexpr int kNapMsecs = 20;
// How long destruction waits for a running scan before leaving the thread to end alone.
constexpr int kJoinMsecs = 500;

// Hidden names are skipped.
bool isPictureName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
    return PictureExtensions::isScreenshot(name.substr(dot + 1));
}

bool countsAsScreenshot(std::string_view name, const ScreenshotWatcher::NameFilter& countsName) {
    return isPictureName(name) && (!countsName || countsName(name));
}

bool isRecent(qint64 now, qint64 modified) {
    return now - modified < kRecentWindowMsecs;
}

QUrl fileUrl(const QUrl& folder, std::string_view name) {
    const QByteArray raw =
        QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size()));
    return FileUrl::standardized(FileUrl::appendingPathComponent(folder, host::decodeName(raw)));
}

QByteArray nativePath(const QUrl& folder) {
    return folder.isLocalFile() ? host::nativePath(folder.toLocalFile()) : QByteArray();
}

// Names compared by Unicode code points, with no locale rules.
bool codePointsLess(const QList<uint>& a, const QList<uint>& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

struct ScreenshotWatcher::Delivery {
    std::function<void(QUrl)> onNewScreenshot;
    // Read and written on the GUI thread only. The owner renames a file and ignores its new
    // name in one GUI-thread task, so a report of that name, posted once the rename was
    // visible, always finds it here, whenever the watcher's own thread hears of the ignore.
    bool alive = true;
    QSet<QUrl> ignoredFiles;
};

// Everything that runs on the watcher's thread. knownFiles and ignoredFiles are touched only
// there (and by start() before the thread runs), so they need no lock.
//
// Between scans it keeps the folder's entries that can still pass the date rules. While the
// folder sits on a local file system and is watched, every change of an entry's name or date
// comes with an event naming it, so a scan re-reads only the named entries (and those that
// can change unseen: symlinks, hard-linked files, folders) instead of the whole folder. Without
// that guarantee (NFS, SMB, FUSE, no watch, a lost event queue) every scan lists the folder.
// With it, nothing can change unseen, so the polling timer rests between the events.
class ScreenshotWatcher::Queue final : public QObject {
public:
    Queue(QUrl folderURL, NameFilter countsName, qint64 startedAtMsecs,
          std::shared_ptr<Delivery> delivery)
        : folderURL(std::move(folderURL)),
          nativeFolder(nativePath(this->folderURL)),
          countsName(std::move(countsName)),
          graceStart(startedAtMsecs - kStartGraceMsecs),
          delivery(std::move(delivery)),
          gate(nativeFolder) {}

    // Set by start() before the thread runs.
    QSet<QUrl> knownFiles;
    std::unique_ptr<host::DirectoryEvents> events;
    // Set by stop() and destruction: the source and the timer do nothing more.
    std::atomic<bool> stopped{false};
    // Set by destruction: queued scans do nothing, so the thread ends at once.
    std::atomic<bool> released{false};
    std::atomic<quint64> scans{0};

    const QByteArray& folderPath() const { return nativeFolder; }

    void begin() {
        if (stopped) return;
        if (events && events->fd() >= 0) {
            source = new QSocketNotifier(events->fd(), QSocketNotifier::Read, this);
            connect(source, &QSocketNotifier::activated, this, [this] {
                if (!stopped) eventsArrived();
            });
        }
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(kPollIntervalMsecs);
        connect(timer, &QTimer::timeout, this, [this] {
            if (!stopped) scan();
        });
        timer->start();
    }

    void cancel() {
        delete source;
        source = nullptr;
        delete timer;
        timer = nullptr;
        delete napTimer;
        napTimer = nullptr;
        if (events) events->close();
        entriesValid = false;
    }

    void ignore(const QUrl& file) {
        ignoredFiles.insert(file);
        knownFiles.insert(file);
    }

    void scan() {
        if (released) return;
        scans.fetch_add(1, std::memory_order_relaxed);
        const qint64 now = host::now().toMSecsSinceEpoch();
        // Events a re-scan or a tick finds are read for their names only: a scan never starts
        // a burst, or the bursts would feed each other while a file is being written.
        takeEvents();
        refreshEntries(now);

        QSet<QUrl> current;
        std::vector<std::pair<QList<uint>, QUrl>> fresh;
        waiting = false;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const Entry& entry = *it;
            if (!passesDates(entry, now)) continue;
            if (!knownFiles.contains(entry.url) && !ignoredFiles.contains(entry.url)) {
                // Not known until it is whole, so every scan looks at it again till then.
                if (!gate.isComplete(it.key(), entry.url, entry.size, *entry.modified, now)) {
                    waiting = true;
                    continue;
                }
                fresh.emplace_back(FileUrl::lastPathComponent(entry.url).toUcs4(), entry.url);
            }
            current.insert(entry.url);
        }
        gate.endScan();
        knownFiles = std::move(current);

        std::sort(fresh.begin(), fresh.end(),
                  [](const auto& a, const auto& b) { return codePointsLess(a.first, b.first); });
        for (const auto& [name, url] : fresh) report(url);
        pace();
    }

private:
    struct Entry {
        QUrl url;
        std::optional<qint64> modified;
        qint64 size = 0;
        bool changesUnseen = false;
    };

    bool passesDates(const Entry& entry, qint64 now) const {
        return entry.modified && isRecent(now, *entry.modified) && *entry.modified >= graceStart;
    }

    // Ticks every 0.1 s whenever a change could go unseen or a scan is due soon; otherwise
    // only the guard's tick.
    void pace() {
        if (!timer) return;
        const int interval = canRest() ? kGuardIntervalMsecs : kPollIntervalMsecs;
        if (timer->interval() != interval) timer->start(interval);
    }

    bool canRest() const {
        // Napping, the source is read again within kNapMsecs: nothing waits for a tick.
        if (stopped || !entriesValid || waiting || !source) return false;
        if (!events || !events->seesEveryChange()) return false;
        // A write or attribute change of a picture that started no burst waits for a tick.
        for (const QByteArray& name : pendingNames)
            if (counts(view(name))) return false;
        for (const Entry& entry : entries)
            if (entry.changesUnseen) return false;
        return true;
    }

    // A known file that has left the recent window is forgotten by the next tick. Resting, that
    // tick may not have come before its date changes again: forget it here, from its old date.
    void forgetIfExpired(const Entry& before, qint64 now) {
        if (before.modified && !isRecent(now, *before.modified)) knownFiles.remove(before.url);
    }

    // Entries that can pass the date rules now or, changing unseen, later.
    bool keeps(const host::EntryStatus& status) const {
        return status.changesUnseen ||
               (status.modifiedMsecs && *status.modifiedMsecs >= graceStart);
    }

    // The event source: only a change of the folder's entries, or a picture file closed after
    // writing, calls for a scan now and the burst of re-scans. A file being written elsewhere
    // in the folder (a download, a log) is left to the timer, which reads what its events name.
    void eventsArrived() {
        if (released) return;
        const Heard heard = takeEvents();
        if (heard.burst) {
            scanWithBurst();
            return;
        }
        // Nothing to scan for. Past a few such wake-ups within a polling interval another
        // program is writing without end: nap, and read all that came meanwhile at once.
        if (!quietWindow.isValid() || quietWindow.hasExpired(kPollIntervalMsecs)) {
            quietWindow.start();
            quietWakeUps = 0;
        }
        if (++quietWakeUps > kQuietWakeUpsPerInterval) nap();
        pace();
    }

    void nap() {
        source->setEnabled(false);
        if (!napTimer) {
            napTimer = new QTimer(this);
            napTimer->setSingleShot(true);
            napTimer->setTimerType(Qt::PreciseTimer);
            napTimer->setInterval(kNapMsecs);
            connect(napTimer, &QTimer::timeout, this, [this] { napEnded(); });
        }
        napTimer->start();
    }

    // One wake-up per nap while the writer goes on; the source is heard again once a nap
    // passed with nothing.
    void napEnded() {
        if (released || stopped || !source) return;
        const Heard heard = takeEvents();
        if (heard.burst) scanWithBurst();
        if (heard.anything) {
            napTimer->start();
        } else {
            source->setEnabled(true);
            quietWindow.invalidate();
        }
        pace();
    }

    void scanWithBurst() {
        scan();
        // A burst under way already covers this change: overlapping bursts collapse into one.
        if (burstUnderWay()) return;
        for (const int delay : kRescanDelaysMsecs) scheduleScan(delay);
    }

    bool burstUnderWay() const {
        return !debounceWorkItem.isNull() && debounceWorkItem->isActive();
    }

    void scheduleScan(int delayMsecs) {
        auto* item = new QTimer(this);
        item->setSingleShot(true);
        item->setTimerType(Qt::PreciseTimer);
        connect(item, &QTimer::timeout, this, [this, item] {
            item->deleteLater();
            scan();
        });
        debounceWorkItem = item;  // replaced, not cancelled: every scheduled scan runs
        item->start(delayMsecs);
    }

    struct Heard {
        bool anything = false;
        bool burst = false;  // an event calls for a scan now and a burst of re-scans
    };

    // Folds the queued folder events into the entries.
    Heard takeEvents() {
        if (!events) return {};
        host::DirectoryEvents::Batch batch = events->drain();
        const bool anything = batch.everything || !batch.names.empty();
        bool burst = batch.entriesChanged;
        if (batch.everything) gate.forgetWrites();
        for (const auto& [name, write] : batch.writes) {
            if (!counts(view(name))) continue;
            gate.noteWrite(name, write);
            burst = burst || write == host::DirectoryEvents::Batch::Write::closed;
        }
        for (QByteArray& name : batch.names) pendingNames.insert(std::move(name));
        if (batch.everything) entriesValid = false;
        // Once stopped, a re-scan still reads what the events name but starts no new burst.
        return {anything, burst && !stopped};
    }

    void refreshEntries(qint64 now) {
        // The path may name another folder by now (removed, replaced, created late).
        if (events && events->fd() >= 0 && !events->stillNamesWatchedFolder(nativeFolder)) {
            events->watch(nativeFolder);
            entriesValid = false;
        }
        if (!entriesValid) {
            listAll(now);
            return;
        }
        for (const QByteArray& name : std::as_const(pendingNames)) update(name, now);
        pendingNames.clear();
        for (auto it = entries.begin(); it != entries.end();) {
            if (!it->changesUnseen) {
                ++it;
                continue;
            }
            forgetIfExpired(*it, now);
            const auto status = host::entryStatus(nativeFolder, view(it.key()));
            if (status && keeps(*status)) {
                it->modified = status->modifiedMsecs;
                it->size = status->size;
                it->changesUnseen = status->changesUnseen;
                ++it;
            } else {
                it = entries.erase(it);
            }
        }
    }

    void listAll(qint64 now) {
        pendingNames.clear();
        for (const Entry& entry : std::as_const(entries)) forgetIfExpired(entry, now);
        QHash<QByteArray, Entry> listed;
        const bool ok = host::visitEntries(
            nativeFolder, [this](std::string_view name) { return counts(name); },
            [this, &listed](std::string_view name, const host::EntryStatus& status) {
                if (!keeps(status)) return;
                listed.insert(QByteArray(name.data(), static_cast<qsizetype>(name.size())),
                              Entry{fileUrl(folderURL, name), status.modifiedMsecs, status.size,
                                    status.changesUnseen});
            });
        entries = ok ? std::move(listed) : QHash<QByteArray, Entry>();
        // A folder not made yet has no entries, and its making is an event.
        entriesValid =
            (ok || (events && events->isWaitingForFolder())) && events && events->seesEveryChange();
    }

    void update(const QByteArray& name, qint64 now) {
        const std::string_view raw = view(name);
        if (!counts(raw)) return;
        if (const auto known = entries.constFind(name); known != entries.cend())
            forgetIfExpired(*known, now);
        const auto status = host::entryStatus(nativeFolder, raw);
        if (!status || !keeps(*status)) {
            entries.remove(name);
            return;
        }
        auto it = entries.find(name);
        if (it == entries.end())
            it = entries.insert(name, Entry{fileUrl(folderURL, raw), {}, 0, false});
        it->modified = status->modifiedMsecs;
        it->size = status->size;
        it->changesUnseen = status->changesUnseen;
    }

    void report(const QUrl& url) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [delivery = delivery, url] {
                if (delivery->alive && delivery->onNewScreenshot &&
                    !delivery->ignoredFiles.contains(url))
                    delivery->onNewScreenshot(url);
            },
            Qt::QueuedConnection);
    }

    bool counts(std::string_view name) const { return countsAsScreenshot(name, countsName); }

    static std::string_view view(const QByteArray& bytes) {
        return {bytes.constData(), static_cast<size_t>(bytes.size())};
    }

    const QUrl folderURL;
    const QByteArray nativeFolder;
    const NameFilter countsName;
    const qint64 graceStart;
    const std::shared_ptr<Delivery> delivery;

    QSocketNotifier* source = nullptr;  // disabled while napping
    QTimer* napTimer = nullptr;
    int quietWakeUps = 0;       // events that called for no scan, since quietWindow started
    QElapsedTimer quietWindow;  // invalid until the first such event
    QTimer* timer = nullptr;
    QPointer<QTimer> debounceWorkItem;
    QSet<QUrl> ignoredFiles;
    CompletionGate gate;  // new pictures wait here until they are whole

    QHash<QByteArray, Entry> entries;  // by raw name
    QSet<QByteArray> pendingNames;     // named by events since the last scan
    bool entriesValid = false;
    bool waiting = false;  // a picture passed the dates but is not whole yet, so ticks must go on
};

ScreenshotWatcher::ScreenshotWatcher(QUrl folderURL, std::function<void(QUrl)> onNewScreenshot,
                                     NameFilter countsName)
    : folderURL(std::move(folderURL)),
      countsName(std::move(countsName)),
      delivery(std::make_shared<Delivery>(Delivery{std::move(onNewScreenshot), true, {}})),
      startedAt(host::now()),
      thread(std::make_unique<QThread>()) {
    thread->setObjectName(QStringLiteral("pebblora.screenshot-watcher"));
    queue = new Queue(this->folderURL, this->countsName, startedAt.toMSecsSinceEpoch(), delivery);
    queue->moveToThread(thread.get());
    // Deleted on its own thread, which is where its notifier and timers live.
    QObject::connect(thread.get(), &QThread::finished, queue, &QObject::deleteLater);
}

ScreenshotWatcher::~ScreenshotWatcher() {
    delivery->alive = false;  // reports already posted to the GUI thread now do nothing
    queue->stopped = true;
    queue->released = true;
    if (!started) {
        delete queue;  // the thread never ran: nothing of the queue lives there
        return;
    }
    thread->quit();
    if (thread->wait(QDeadlineTimer(kJoinMsecs))) return;
    // A listing stuck in the kernel (a hung network mount): the thread ends alone later and
    // takes the queue with it; holding the GUI thread for it would freeze the application.
    QThread* running = thread.release();
    QObject::connect(running, &QThread::finished, running, &QObject::deleteLater);
}

void ScreenshotWatcher::start() {
    if (started) return;
    started = true;
    host::PebbloraLog::write(QStringLiteral("watcher start"));

    const QList<QUrl> files = screenshotFiles(folderURL, countsName);
    queue->knownFiles = QSet<QUrl>(files.begin(), files.end());
    // Watched before this returns, so changes from now on are queued even before the thread
    // takes them up.
    queue->events = std::make_unique<host::DirectoryEvents>();
    queue->events->watch(queue->folderPath());

    QMetaObject::invokeMethod(
        queue, [q = queue] { q->begin(); }, Qt::QueuedConnection);
    thread->start();
}

void ScreenshotWatcher::stop() {
    queue->stopped = true;
    QMetaObject::invokeMethod(
        queue, [q = queue] { q->cancel(); }, Qt::QueuedConnection);
}

QUrl ScreenshotWatcher::folder() const {
    return folderURL;
}

void ScreenshotWatcher::ignore(const QUrl& file) {
    const QUrl standardized = FileUrl::standardized(file);
    delivery->ignoredFiles.insert(standardized);
    QMetaObject::invokeMethod(
        queue, [q = queue, standardized] { q->ignore(standardized); }, Qt::QueuedConnection);
}

quint64 ScreenshotWatcher::scanCount() const {
    return queue->scans.load(std::memory_order_relaxed);
}

QList<QUrl> ScreenshotWatcher::screenshotFiles(const QUrl& folder, const NameFilter& countsName) {
    const qint64 now = host::now().toMSecsSinceEpoch();
    QList<QUrl> files;
    const bool ok = host::visitEntries(
        nativePath(folder),
        [&countsName](std::string_view name) { return countsAsScreenshot(name, countsName); },
        [&files, &folder, now](std::string_view name, const host::EntryStatus& status) {
            if (status.modifiedMsecs && isRecent(now, *status.modifiedMsecs))
                files.append(fileUrl(folder, name));
        });
    return ok ? files : QList<QUrl>();
}
