// The screenshot watcher while another program writes into its folder: a download, a log or an
// editor's swap file appends one line to a file that is no picture every millisecond, opening
// and closing it each time. Counts the watcher's scans and wake-ups and the process's CPU time
// (less the writer's own) before, during and after the writing, and how soon a shot saved
// meanwhile is reported. Prints its figures; run by hand:
//   bench_watcher_storm [seconds=3]

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include "folder/ScreenshotWatcher.h"
#include "host/DirectoryEvents.h"
#include "support/WatcherBench.h"

namespace {

using bench::Clock;
using bench::Subject;

struct Window {
    double scansPerSecond = 0;
    double wakeUpsPerSecond = 0;
    double cpuPercent = 0;  // of one core
};

// Runs `during`, which returns CPU seconds not to count, and tells what the watcher did.
template <typename During>
Window measure(const ScreenshotWatcher& watcher, During&& during) {
    const quint64 scansBefore = watcher.scanCount();
    const quint64 wakeUpsBefore = bench::watcherWakeUps();
    const double cpuBefore = bench::processCpuSeconds();
    const Clock::time_point wallBefore = Clock::now();
    const double excluded = during();
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    const double cpu = bench::processCpuSeconds() - cpuBefore - excluded;
    return {static_cast<double>(watcher.scanCount() - scansBefore) / wall,
            static_cast<double>(bench::watcherWakeUps() - wakeUpsBefore) / wall,
            cpu / wall * 100.0};
}

void measureWriterStorm(Subject subject, const QString& root, int entries, int seconds) {
    const QString folder = root + QStringLiteral("/storm-%1-%2").arg(int(subject)).arg(entries);
    QDir().mkpath(folder);
    bench::fillFolder(folder, entries);
    host::DirectoryEvents::setDistrustAllForTesting(subject == Subject::watcherFullScans);
    QHash<QString, Clock::time_point> arrived;
    auto watcher = std::make_unique<ScreenshotWatcher>(
        QUrl::fromLocalFile(folder),
        [&arrived](QUrl url) { arrived.insert(url.fileName(), Clock::now()); });
    watcher->start();
    bench::runFor(std::chrono::seconds(1));  // first listing and warm caches

    const auto idle = measure(*watcher, [] {
        bench::runFor(std::chrono::seconds(1));
        return 0.0;
    });
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/download.part"));
    const QByteArray pixels = bench::wholePng();
    std::vector<double> latencies;
    int shots = 0;
    const auto storm = measure(*watcher, [&] {
        double writerCpu = 0;
        std::thread writer([&] {
            const double start = bench::threadCpuSeconds();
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
            writerCpu = bench::threadCpuSeconds() - start;
        });
        // A shot saved every 0.25 s meanwhile, renamed in from a hidden name; the event loop
        // runs idle between them (a busy wait would count as the watcher's CPU time).
        std::vector<std::pair<QString, Clock::time_point>> saved;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
        for (int i = 0; Clock::now() + std::chrono::milliseconds(250) < end; ++i) {
            const QString name = QStringLiteral("Screenshot %1.png").arg(i);
            const QString hidden = folder + QStringLiteral("/.incoming.png");
            QFile file(hidden);
            if (!file.open(QIODevice::WriteOnly) || file.write(pixels) != pixels.size())
                std::abort();
            file.close();
            saved.emplace_back(name, Clock::now());
            if (!QFile::rename(hidden, folder + QLatin1Char('/') + name)) std::abort();
            bench::runFor(std::chrono::milliseconds(250));
        }
        bench::runFor(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
        shots = static_cast<int>(saved.size());
        for (const auto& [name, at] : saved)
            if (arrived.contains(name))
                latencies.push_back(
                    std::chrono::duration<double, std::milli>(arrived.value(name) - at).count());
        writer.join();
        return writerCpu;
    });
    const auto after = measure(*watcher, [] {
        bench::runFor(std::chrono::seconds(1));
        return 0.0;
    });
    watcher.reset();
    host::DirectoryEvents::setDistrustAllForTesting(false);

    std::printf("  %-38s %6d entries:\n", bench::title(subject), entries);
    const auto print = [](const char* when, const Window& w) {
        std::printf("    %-9s %7.1f scans/s %7.1f wake-ups/s %6.3f %% CPU\n", when,
                    w.scansPerSecond, w.wakeUpsPerSecond, w.cpuPercent);
    };
    print("idle", idle);
    print("writing", storm);
    print("1 s after", after);
    std::printf("    a shot saved while writing: median %.2f ms, max %.2f ms (%zu of %d shots)\n",
                bench::percentile(latencies, 0.5), bench::percentile(latencies, 1.0),
                latencies.size(), shots);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    const bench::BenchFolder root;
    if (!root.isValid()) return 1;

    std::printf(
        "Another program appending to a non-picture file every millisecond for %d s "
        "(CPU of the process less the writer, %% of one core)\n",
        seconds);
    for (const Subject subject : {Subject::watcher, Subject::watcherFullScans})
        for (const int entries : {0, 2000})
            measureWriterStorm(subject, root.path(), entries, seconds);
    return 0;
}
