#include "host/ScreenshotSpeedOptimizer.h"

#include <QProcess>

#include "host/PebbloraLog.h"

namespace ScreenshotSpeedOptimizer {

void run(const QString& path, const QStringList& arguments) {
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        PebbloraLog::write(QStringLiteral("command failed ") + path + QLatin1Char(' ') +
                           arguments.join(QLatin1Char(' ')));
        return;
    }
    process.waitForFinished(-1);
}

}  // namespace ScreenshotSpeedOptimizer
