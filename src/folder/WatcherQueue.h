#pragma once

#include <atomic>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtGlobal>

#include "folder/ScreenshotFileRules.h"
#include "folder/ScreenshotScanner.h"

class QSocketNotifier;
class QTimer;

// The watcher's serial queue: what decides when the folder is scanned, all on the watcher's
// thread. The folder's events scan at once, then three times more within 0.3 s; the polling
// timer ticks every 0.1 s while a change could go unseen, and rests otherwise; another
// program writing beside the shots without end makes the events nap, read all at once.
class WatcherQueue final : public QObject {
public:
    WatcherQueue(QUrl folderURL, ScreenshotFileRules::NameFilter countsName, qint64 startedAtMsecs,
                 std::function<void(const QUrl&)> report);

    // Before the thread runs.
    ScreenshotScanner& scanner() { return m_scanner; }

    // On the watcher's thread: starts the event source and the polling timer.
    void begin();
    // On the watcher's thread: ends them and the watch.
    void cancel();
    void ignore(const QUrl& file) { m_scanner.ignore(file); }

    // Any thread. Stopped: the source and the timer do nothing more. Released: queued scans do
    // nothing either, so the thread ends at once.
    void markStopped() { m_stopped = true; }
    void markReleased() { m_released = true; }
    quint64 scanCount() const { return m_scans.load(std::memory_order_relaxed); }

private:
    void scan();
    void pace();
    bool canRest() const;
    void eventsArrived();
    void nap();
    void napEnded();
    void scanWithBurst();
    bool burstUnderWay() const;
    void scheduleScan(int delayMsecs);
    // What the queued events call for; no burst once stopped.
    ScreenshotScanner::Heard takeEvents();

    ScreenshotScanner m_scanner;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_released{false};
    std::atomic<quint64> m_scans{0};

    QSocketNotifier* m_source = nullptr;  // disabled while napping
    QTimer* m_timer = nullptr;
    QTimer* m_napTimer = nullptr;
    QPointer<QTimer> m_debounceWorkItem;
    int m_quietWakeUps = 0;       // events that called for no scan, since m_quietWindow started
    QElapsedTimer m_quietWindow;  // invalid until the first such event
};
