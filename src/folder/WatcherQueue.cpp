#include "folder/WatcherQueue.h"

#include <utility>

#include <QSocketNotifier>
#include <QTimer>

namespace {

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

}  // namespace

WatcherQueue::WatcherQueue(QUrl folderURL, ScreenshotFileRules::NameFilter countsName,
                           qint64 startedAtMsecs, std::function<void(const QUrl&)> report)
    : m_scanner(std::move(folderURL), std::move(countsName), startedAtMsecs, std::move(report)) {}

void WatcherQueue::begin() {
    if (m_stopped) return;
    if (m_scanner.eventsDescriptor() >= 0) {
        m_source = new QSocketNotifier(m_scanner.eventsDescriptor(), QSocketNotifier::Read, this);
        connect(m_source, &QSocketNotifier::activated, this, [this] {
            if (!m_stopped) eventsArrived();
        });
    }
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kPollIntervalMsecs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!m_stopped) scan();
    });
    m_timer->start();
}

void WatcherQueue::cancel() {
    delete m_source;
    m_source = nullptr;
    delete m_timer;
    m_timer = nullptr;
    delete m_napTimer;
    m_napTimer = nullptr;
    m_scanner.close();
}

void WatcherQueue::scan() {
    if (m_released) return;
    m_scans.fetch_add(1, std::memory_order_relaxed);
    m_scanner.scan();
    pace();
}

ScreenshotScanner::Heard WatcherQueue::takeEvents() {
    ScreenshotScanner::Heard heard = m_scanner.takeEvents();
    // Once stopped, a re-scan still reads what the events name but starts no new burst.
    heard.burst = heard.burst && !m_stopped;
    return heard;
}

// Ticks every 0.1 s whenever a change could go unseen or a scan is due soon; otherwise only
// the guard's tick.
void WatcherQueue::pace() {
    if (!m_timer) return;
    const int interval = canRest() ? kGuardIntervalMsecs : kPollIntervalMsecs;
    if (m_timer->interval() != interval) m_timer->start(interval);
}

bool WatcherQueue::canRest() const {
    // Napping, the source is read again within kNapMsecs: nothing waits for a tick.
    return !m_stopped && m_source && m_scanner.eventsTellEverything();
}

// The event source: only a change of the folder's entries, or a picture file closed after
// writing, calls for a scan now and the burst of re-scans. A file being written elsewhere in
// the folder (a download, a log) is left to the timer, which reads what its events name.
void WatcherQueue::eventsArrived() {
    if (m_released) return;
    const ScreenshotScanner::Heard heard = takeEvents();
    if (heard.burst) {
        scanWithBurst();
        return;
    }
    // Nothing to scan for. Past a few such wake-ups within a polling interval another program
    // is writing without end: nap, and read all that came meanwhile at once.
    if (!m_quietWindow.isValid() || m_quietWindow.hasExpired(kPollIntervalMsecs)) {
        m_quietWindow.start();
        m_quietWakeUps = 0;
    }
    if (++m_quietWakeUps > kQuietWakeUpsPerInterval) nap();
    pace();
}

void WatcherQueue::nap() {
    m_source->setEnabled(false);
    if (!m_napTimer) {
        m_napTimer = new QTimer(this);
        m_napTimer->setSingleShot(true);
        m_napTimer->setTimerType(Qt::PreciseTimer);
        m_napTimer->setInterval(kNapMsecs);
        connect(m_napTimer, &QTimer::timeout, this, [this] { napEnded(); });
    }
    m_napTimer->start();
}

// One wake-up per nap while the writer goes on; the source is heard again once a nap passed
// with nothing.
void WatcherQueue::napEnded() {
    if (m_released || m_stopped || !m_source) return;
    const ScreenshotScanner::Heard heard = takeEvents();
    if (heard.burst) scanWithBurst();
    if (heard.anything) {
        m_napTimer->start();
    } else {
        m_source->setEnabled(true);
        m_quietWindow.invalidate();
    }
    pace();
}

void WatcherQueue::scanWithBurst() {
    scan();
    // A burst under way already covers this change: overlapping bursts collapse into one.
    if (burstUnderWay()) return;
    for (const int delay : kRescanDelaysMsecs) scheduleScan(delay);
}

bool WatcherQueue::burstUnderWay() const {
    return !m_debounceWorkItem.isNull() && m_debounceWorkItem->isActive();
}

void WatcherQueue::scheduleScan(int delayMsecs) {
    auto* item = new QTimer(this);
    item->setSingleShot(true);
    item->setTimerType(Qt::PreciseTimer);
    connect(item, &QTimer::timeout, this, [this, item] {
        item->deleteLater();
        scan();
    });
    m_debounceWorkItem = item;  // replaced, not cancelled: every scheduled scan runs
    item->start(delayMsecs);
}
