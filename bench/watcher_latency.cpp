// Detection latency and idle cost of the screenshot watcher, next to a plain inotify loop that
// lists the folder on each event (the floor), and its scans while another program writes into
// the folder. Prints its figures; run by hand:
//   bench_watcher_latency [files=300] [idle-seconds=10]
//   bench_watcher_latency storm     (only the writer figures)
//   bench_watcher_latency idle [idle-seconds=10]   (only the idle figures)

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "folder/ScreenshotToolNames.h"
#include "folder/ScreenshotWatcher.h"
#include "host/DirectoryEvents.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"

namespace {

using Clock = std::chrono::steady_clock;

// The floor: inotify, and on each event one plain listing of the folder, new names posted to
// the GUI thread. No timer, no date rules.
class PlainInotifyLoop final {
public:
    PlainInotifyLoop(const QString& folder, std::function<void(QUrl)> onNew) : folder(folder) {
        thread.start();
        context = new QObject;
        context->moveToThread(&thread);
        QMetaObject::invokeMethod(
            context,
            [this, onNew = std::move(onNew)] {
                events = std::make_unique<host::DirectoryEvents>();
                events->watch(QFile::encodeName(this->folder));
                list(nullptr);
                notifier = new QSocketNotifier(events->fd(), QSocketNotifier::Read, context);
                QObject::connect(notifier, &QSocketNotifier::activated, context, [this, onNew] {
                    events->drain();
                    list(&onNew);
                });
            },
            Qt::BlockingQueuedConnection);
    }
    ~PlainInotifyLoop() {
        QMetaObject::invokeMethod(
            context,
            [this] {
                delete notifier;
                events.reset();
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        delete context;
    }

private:
    void list(const std::function<void(QUrl)>* onNew) {
        const auto entries = host::listDirectory(folder);
        if (!entries) return;
        QSet<QString> now;
        for (const host::DirectoryEntry& entry : *entries) {
            now.insert(entry.name);
            if (onNew && !seen.contains(entry.name)) {
                const QUrl url = QUrl::fromLocalFile(entry.path);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [cb = *onNew, url] { cb(url); },
                    Qt::QueuedConnection);
            }
        }
        seen = std::move(now);
    }

    QString folder;
    QThread thread;
    QObject* context = nullptr;
    QSocketNotifier* notifier = nullptr;
    std::unique_ptr<host::DirectoryEvents> events;
    QSet<QString> seen;
};

void runFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    QDeadlineTimer timer(deadline);
    while (!done()) {
        if (timer.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// `count` entries, half of them pictures dated an hour ago, half other files.
void fill(const QString& folder, int count) {
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 0; i < count; ++i) {
        const QString path =
            folder + QStringLiteral("/entry-%1.%2")
                         .arg(i, 5, 10, QLatin1Char('0'))
                         .arg(i % 2 ? QStringLiteral("png") : QStringLiteral("txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        file.setFileTime(old, QFileDevice::FileModificationTime);
        file.close();
    }
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    return values[index];
}

// A whole PNG of about 50 KB: the watcher reads its ends before reporting it.
QByteArray pictureBytes() {
    QImage image(128, 128, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) std::abort();
    return png;
}

enum class Subject { Watcher, WatcherFullScans, Floor };

const char* title(Subject subject) {
    switch (subject) {
        case Subject::Watcher:
            return "watcher";
        case Subject::WatcherFullScans:
            return "watcher, full scans (NFS/SMB/FUSE)";
        case Subject::Floor:
            return "plain inotify loop (floor)";
    }
    return "";
}

// Starts the subject on the folder; the returned object stops it when destroyed.
std::shared_ptr<void> startSubject(Subject subject, const QString& folder,
                                   std::function<void(QUrl)> onNew) {
    host::DirectoryEvents::setDistrustAllForTesting(subject == Subject::WatcherFullScans);
    if (subject == Subject::Floor)
        return std::make_shared<PlainInotifyLoop>(folder, std::move(onNew));
    auto watcher =
        std::make_shared<ScreenshotWatcher>(QUrl::fromLocalFile(folder), std::move(onNew));
    watcher->start();
    return watcher;
}

// Saved to a hidden name and renamed in, as screenshot tools do, or (inPlace) written at its
// name and closed; the latency runs from the rename or the close.
void measureLatency(Subject subject, const QString& root, int extraEntries, int files,
                    bool inPlace = false) {
    const QString folder = root + QStringLiteral("/latency-%1-%2%3")
                                      .arg(int(subject))
                                      .arg(extraEntries)
                                      .arg(inPlace ? "-in-place" : "");
    QDir().mkpath(folder);
    fill(folder, extraEntries);

    QHash<QString, Clock::time_point> arrived;
    auto subjectHandle = startSubject(
        subject, folder, [&arrived](QUrl url) { arrived.insert(url.fileName(), Clock::now()); });
    runFor(std::chrono::milliseconds(300));

    std::mt19937 random(42);
    std::uniform_int_distribution<int> pause(0, 25);
    const QByteArray pixels = pictureBytes();
    std::vector<double> latencies;
    int missed = 0;
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("Screenshot %1.png").arg(i, 4, 10, QLatin1Char('0'));
        const QString hidden = folder + QStringLiteral("/.") + name + QStringLiteral(".tmp");
        {
            QFile file(inPlace ? folder + QLatin1Char('/') + name : hidden);
            if (!file.open(QIODevice::WriteOnly) || file.write(pixels) != pixels.size())
                std::abort();
        }
        const Clock::time_point appeared = Clock::now();
        if (!inPlace && !QFile::rename(hidden, folder + QLatin1Char('/') + name)) std::abort();
        if (!waitFor([&] { return arrived.contains(name); }, std::chrono::seconds(2))) {
            ++missed;
            continue;
        }
        latencies.push_back(
            std::chrono::duration<double, std::milli>(arrived.value(name) - appeared).count());
        runFor(std::chrono::milliseconds(pause(random)));
    }
    subjectHandle.reset();
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::printf("    p10 %.3f p25 %.3f p75 %.3f p90 %.3f\n", percentile(latencies, 0.1),
                    percentile(latencies, 0.25), percentile(latencies, 0.75),
                    percentile(latencies, 0.9));
    std::printf("  %-38s %6d entries: median %7.3f ms, p99 %7.3f ms, max %7.3f ms (%zu files%s)\n",
                title(subject), extraEntries, percentile(latencies, 0.5),
                percentile(latencies, 0.99), percentile(latencies, 1.0), latencies.size(),
                missed ? ", some missed" : "");
    std::fflush(stdout);
}

double processCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// After a second of warming up (first listings, caches): the process's CPU time per minute
// over `seconds` of running the event loop.
void printIdleCost(const char* what, int entries, int seconds) {
    runFor(std::chrono::seconds(1));
    const double cpuBefore = processCpuSeconds();
    const Clock::time_point wallBefore = Clock::now();
    runFor(std::chrono::seconds(seconds));
    const double cpu = processCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    std::printf("  %-38s %6d entries: %8.2f ms CPU per minute (%.4f %% of one core)\n", what,
                entries, cpu / wall * 60.0 * 1000.0, cpu / wall * 100.0);
    std::fflush(stdout);
}

void measureIdle(Subject subject, const QString& root, int entries, int seconds) {
    const QString folder = root + QStringLiteral("/idle-%1-%2").arg(int(subject)).arg(entries);
    QDir().mkpath(folder);
    fill(folder, entries);
    auto subjectHandle = startSubject(subject, folder, [](QUrl) {});
    printIdleCost(title(subject), entries, seconds);
}

// The folders watched out of the box, as the application sets them up: a tool's folder, the
// Pictures folder's "Screenshots" while it does not exist, and Pictures itself, where only
// tool-named files count. `entries` in each existing folder.
void measureIdleDefaultSet(const QString& root, int entries, int seconds) {
    const QString base = root + QStringLiteral("/defaults-%1").arg(entries);
    const QString tool = base + QStringLiteral("/Flame");
    const QString pictures = base + QStringLiteral("/Pictures");
    QDir().mkpath(tool);
    QDir().mkpath(pictures);
    fill(tool, entries);
    fill(pictures, entries);
    auto names =
        std::make_shared<const ScreenshotToolNames>(ScreenshotToolNames::forUserLanguage());
    std::vector<std::unique_ptr<ScreenshotWatcher>> watchers;
    watchers.push_back(std::make_unique<ScreenshotWatcher>(QUrl::fromLocalFile(tool), [](QUrl) {}));
    watchers.push_back(std::make_unique<ScreenshotWatcher>(
        QUrl::fromLocalFile(pictures + QStringLiteral("/Screenshots")), [](QUrl) {}));
    watchers.push_back(std::make_unique<ScreenshotWatcher>(
        QUrl::fromLocalFile(pictures), [](QUrl) {},
        [names](std::string_view name) { return names->matches(name); }));
    for (auto& w : watchers) w->start();
    printIdleCost("three default folders, one missing", entries, seconds);
}

double threadCpuSeconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A download, a log or an editor's swap file: another program appends one line to a file that
// is no picture every millisecond for `seconds`, opening and closing it each time. Counts the
// watcher's scans and the process's CPU time (less the writer's own) before, during and after.
void measureWriterStorm(Subject subject, const QString& root, int entries, int seconds) {
    const QString folder = root + QStringLiteral("/storm-%1-%2").arg(int(subject)).arg(entries);
    QDir().mkpath(folder);
    fill(folder, entries);
    host::DirectoryEvents::setDistrustAllForTesting(subject == Subject::WatcherFullScans);
    auto watcher = std::make_unique<ScreenshotWatcher>(QUrl::fromLocalFile(folder), [](QUrl) {});
    watcher->start();
    runFor(std::chrono::seconds(1));  // first listing and warm caches

    const auto window = [&](auto&& during, double wallSeconds) {
        const quint64 scansBefore = watcher->scanCount();
        const double cpuBefore = processCpuSeconds();
        const Clock::time_point wallBefore = Clock::now();
        const double excluded = during();
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        const double cpu = processCpuSeconds() - cpuBefore - excluded;
        (void)wallSeconds;
        return std::pair<double, double>(
            static_cast<double>(watcher->scanCount() - scansBefore) / wall, cpu / wall * 100.0);
    };

    const auto idle = window(
        [&] {
            runFor(std::chrono::seconds(1));
            return 0.0;
        },
        1);
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/download.part"));
    const auto storm = window(
        [&] {
            double writerCpu = 0;
            std::thread writer([&] {
                const double start = threadCpuSeconds();
                const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
                for (Clock::time_point next = Clock::now(); next < end;
                     next += std::chrono::milliseconds(1)) {
                    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
                    if (fd >= 0) {
                        if (::write(fd, "a log line\n", 11) != 11) std::abort();
                        ::close(fd);
                    }
                    std::this_thread::sleep_until(next + std::chrono::milliseconds(1));
                }
                writerCpu = threadCpuSeconds() - start;
            });
            runFor(std::chrono::seconds(seconds));
            writer.join();
            return writerCpu;
        },
        seconds);
    const auto after = window(
        [&] {
            runFor(std::chrono::seconds(1));
            return 0.0;
        },
        1);
    watcher.reset();
    host::DirectoryEvents::setDistrustAllForTesting(false);

    std::printf(
        "  %-38s %6d entries: idle %6.1f scans/s %6.3f %% CPU | writing %7.1f scans/s "
        "%6.3f %% CPU | 1 s after %6.1f scans/s\n",
        title(subject), entries, idle.first, idle.second, storm.first, storm.second, after.first);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool stormOnly = argc > 1 && std::string_view(argv[1]) == "storm";
    const bool idleOnly = argc > 1 && std::string_view(argv[1]) == "idle";
    const int files = argc > 1 && !idleOnly ? std::max(200, std::atoi(argv[1])) : 300;
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/pebblora-bench-XXXXXX"));
    if (!root.isValid()) return 1;
    host::PebbloraLog::setPathForTesting(root.path() + QStringLiteral("/Pebblora.log"));

    if (!idleOnly) {
        std::printf(
            "Another program appending to a non-picture file every millisecond for 3 s "
            "(scans per second; CPU of the process less the writer, %% of one core)\n");
        for (const Subject subject : {Subject::Watcher, Subject::WatcherFullScans})
            for (const int entries : {0, 2000})
                measureWriterStorm(subject, root.path(), entries, 3);
    }
    if (stormOnly) return 0;

    std::printf("Baseline: the process with nothing running\n");
    {
        const double cpuBefore = processCpuSeconds();
        const Clock::time_point wallBefore = Clock::now();
        runFor(std::chrono::seconds(idleSeconds));
        const double cpu = processCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        std::printf("  %-38s               %8.2f ms CPU per minute\n", "nothing running (baseline)",
                    cpu / wall * 60.0 * 1000.0);
    }

    if (!idleOnly) {
        std::printf(
            "Detection latency: written to a hidden name, renamed in, until the callback "
            "runs on the GUI thread (%d files)\n",
            files);
        for (const Subject subject : {Subject::Floor, Subject::Watcher, Subject::WatcherFullScans})
            for (const int entries : {0, 10000})
                measureLatency(subject, root.path(), entries, files);
        std::printf("Detection latency: written in place at its name, from its close (%d files)\n",
                    files);
        for (const Subject subject : {Subject::Watcher, Subject::WatcherFullScans})
            measureLatency(subject, root.path(), 0, files, true);
    }

    runFor(std::chrono::seconds(1));  // let the last subject's thread wind down
    std::printf(
        "Idle cost: process CPU time per minute of wall time (measured over %d s; half "
        "of the entries pictures older than 180 s)\n",
        idleSeconds);
    for (const Subject subject : {Subject::Watcher, Subject::WatcherFullScans, Subject::Floor})
        for (const int entries : {0, 1000, 10000})
            measureIdle(subject, root.path(), entries, idleSeconds);
    for (const int entries : {0, 1000, 10000})
        measureIdleDefaultSet(root.path(), entries, idleSeconds);
    host::DirectoryEvents::setDistrustAllForTesting(false);
    return 0;
}
