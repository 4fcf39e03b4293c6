/*
 * Times callables by wall clock and reduces repeated samples to a median. The command timing goes
 * through the same timer, so it includes starting the process.
 */
#include "BenchSupport.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace bench {

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the middle pair: 1, 2, 4, 9 gives 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double millisecondsOf(const std::function<void()>& fn) {
    QElapsedTimer timer;
    timer.start();
    fn();
    return timer.nsecsElapsed() / 1e6;
}

double tesseractCommandMs(const QString& path, bool singleThread, const QString& languages) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (singleThread) environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    return millisecondsOf([&] {
        process.start(QStringLiteral("tesseract"),
                      {path, QStringLiteral("-"), QStringLiteral("-l"), languages,
                       QStringLiteral("--psm"), QStringLiteral("3")});
        // Replaces Qt's default limit of 30 s with five minutes, so a slow recognition is not cut
        // short.
        process.waitForFinished(300000);
    });
}

}  // namespace bench
