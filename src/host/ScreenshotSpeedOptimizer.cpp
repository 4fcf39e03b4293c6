#include "host/ScreenshotSpeedOptimizer.h"

#include <QJsonValue>
#include <QProcess>

#include "host/PebbloraLog.h"
#include "host/Preferences.h"

namespace host {
namespace ScreenshotSpeedOptimizer {
namespace {

Runner& overrideRunner() {
    static Runner runner;
    return runner;
}

// Blocks the calling thread until the program exits, without a time limit. Its output goes to our
// own channels and its exit code is not looked at.
void launchAndWait(const QString& path, const QStringList& arguments) {
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        PebbloraLog::write(
            QStringLiteral("command failed ") +
            PebbloraLog::printablePath(path + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))));
        return;
    }
    process.waitForFinished(-1);
}

}  // namespace

// Without a stored Boolean or number the answer is true; a stored true or 1 gives false.
bool isAppleThumbnailDisabled() {
    const auto domain = host::Preferences::open(QStringLiteral("com.apple.screencapture"));
    if (!domain) return true;
    const auto value = domain->object(QStringLiteral("show-thumbnail"));
    if (!value) return true;
    // Numbers read as Booleans, as the defaults tool's own reading does; strings never do.
    if (value->isBool()) return !value->toBool();
    if (value->isDouble()) return value->toDouble() == 0;
    return true;
}

void run(const QString& path, const QStringList& arguments) {
    if (overrideRunner()) {
        overrideRunner()(path, arguments);
        return;
    }
    launchAndWait(path, arguments);
}

// Keeps the runner in force before, so nested scopes must end in reverse order for each to put
// back the right one.
ScopedRunner::ScopedRunner(Runner runner) : m_previous(std::move(overrideRunner())) {
    overrideRunner() = std::move(runner);
}

ScopedRunner::~ScopedRunner() {
    overrideRunner() = std::move(m_previous);
}

}  // namespace ScreenshotSpeedOptimizer
}  // namespace host
