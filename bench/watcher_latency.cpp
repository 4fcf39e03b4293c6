// Detection latency of the screenshot watcher, next to a plain inotify loop that lists the
// folder on each event (the floor): from a picture's arrival to the callback on the GUI thread.
// Prints its figures; run by hand:
//   bench_watcher_latency [files=300]
// BENCH_VERBOSE=1 adds the quartiles. The idle cost is bench_watcher_idle's, the cost while
// another program writes into the folder bench_watcher_storm's.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include "host/DirectoryEvents.h"
#include "support/WatcherBench.h"

namespace {

using bench::Clock;
using bench::Subject;

// Saved to a hidden name and renamed in, as screenshot tools do, or (inPlace) written at its
// name and closed; the latency runs from the rename or the close. Between two pictures a
// random pause of up to 25 ms, so that they meet the watcher in every phase of its timers.
void measureLatency(Subject subject, const QString& root, int extraEntries, int files,
                    bool inPlace = false) {
    const QString folder = root + QStringLiteral("/latency-%1-%2%3")
                                      .arg(int(subject))
                                      .arg(extraEntries)
                                      .arg(inPlace ? "-in-place" : "");
    QDir().mkpath(folder);
    bench::fillFolder(folder, extraEntries);

    QHash<QString, Clock::time_point> arrived;
    auto subjectHandle = bench::startSubject(
        subject, folder, [&arrived](QUrl url) { arrived.insert(url.fileName(), Clock::now()); });
    bench::runFor(std::chrono::milliseconds(300));

    std::mt19937 random(42);
    std::uniform_int_distribution<int> pause(0, 25);
    const QByteArray pixels = bench::wholePng();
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
        if (!bench::waitFor([&] { return arrived.contains(name); }, std::chrono::seconds(2))) {
            ++missed;
            continue;
        }
        latencies.push_back(
            std::chrono::duration<double, std::milli>(arrived.value(name) - appeared).count());
        bench::runFor(std::chrono::milliseconds(pause(random)));
    }
    subjectHandle.reset();
    const auto at = [&](double p) { return bench::percentile(latencies, p); };
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::printf("    p10 %.3f p25 %.3f p75 %.3f p90 %.3f\n", at(0.1), at(0.25), at(0.75),
                    at(0.9));
    std::printf("  %-38s %6d entries: median %7.3f ms, p99 %7.3f ms, max %7.3f ms (%zu files%s)\n",
                bench::title(subject), extraEntries, at(0.5), at(0.99), at(1.0), latencies.size(),
                missed ? ", some missed" : "");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::max(200, std::atoi(argv[1])) : 300;

    const bench::BenchFolder root;
    if (!root.isValid()) return 1;

    std::printf(
        "Detection latency: written to a hidden name, renamed in, until the callback "
        "runs on the GUI thread (%d files)\n",
        files);
    for (const Subject subject : {Subject::floor, Subject::watcher, Subject::watcherFullScans})
        for (const int entries : {0, 10000}) measureLatency(subject, root.path(), entries, files);
    std::printf("Detection latency: written in place at its name, from its close (%d files)\n",
                files);
    for (const Subject subject : {Subject::watcher, Subject::watcherFullScans})
        measureLatency(subject, root.path(), 0, files, true);
    host::DirectoryEvents::setDistrustAllForTesting(false);
    return 0;
}
