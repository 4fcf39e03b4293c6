// Idle cost of the screenshot watcher: the process's CPU time and the watchers' wake-ups while
// nothing happens in the folders, next to a plain inotify loop (the floor) and to the process
// with nothing running. Prints its figures; run by hand:
//   bench_watcher_idle [seconds=10]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QDir>

#include "folder/ScreenshotToolNames.h"
#include "folder/ScreenshotWatcher.h"
#include "host/DirectoryEvents.h"
#include "support/WatcherBench.h"

namespace {

using bench::Clock;
using bench::Subject;

// After a second of warming up (first listings, caches): the process's CPU time per minute
// and the watchers' wake-ups per second over `seconds` of running the event loop.
void printIdleCost(const char* what, int entries, int seconds) {
    bench::runFor(std::chrono::seconds(1));
    const double cpuBefore = bench::processCpuSeconds();
    const quint64 wakeUpsBefore = bench::watcherWakeUps();
    const Clock::time_point wallBefore = Clock::now();
    bench::runFor(std::chrono::seconds(seconds));
    const double cpu = bench::processCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    const double wakeUps = static_cast<double>(bench::watcherWakeUps() - wakeUpsBefore) / wall;
    std::printf(
        "  %-38s %6d entries: %8.2f ms CPU per minute (%.4f %% of one core), %5.2f "
        "wake-ups/s\n",
        what, entries, cpu / wall * 60.0 * 1000.0, cpu / wall * 100.0, wakeUps);
    std::fflush(stdout);
}

void measureIdle(Subject subject, const QString& root, int entries, int seconds) {
    const QString folder = root + QStringLiteral("/idle-%1-%2").arg(int(subject)).arg(entries);
    QDir().mkpath(folder);
    bench::fillFolder(folder, entries);
    auto subjectHandle = bench::startSubject(subject, folder, [](QUrl) {});
    printIdleCost(bench::title(subject), entries, seconds);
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
    bench::fillFolder(tool, entries);
    bench::fillFolder(pictures, entries);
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

void printBaseline(int seconds) {
    const double cpuBefore = bench::processCpuSeconds();
    const Clock::time_point wallBefore = Clock::now();
    bench::runFor(std::chrono::seconds(seconds));
    const double cpu = bench::processCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    std::printf("Baseline: the process with nothing running\n");
    std::printf("  %-38s               %8.2f ms CPU per minute\n", "nothing running (baseline)",
                cpu / wall * 60.0 * 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    const bench::BenchFolder root;
    if (!root.isValid()) return 1;

    printBaseline(seconds);
    std::printf(
        "Idle cost: process CPU time per minute of wall time (measured over %d s; half "
        "of the entries pictures older than 180 s)\n",
        seconds);
    for (const Subject subject : {Subject::watcher, Subject::watcherFullScans, Subject::floor})
        for (const int entries : {0, 1000, 10000})
            measureIdle(subject, root.path(), entries, seconds);
    for (const int entries : {0, 1000, 10000}) measureIdleDefaultSet(root.path(), entries, seconds);
    host::DirectoryEvents::setDistrustAllForTesting(false);
    return 0;
}
