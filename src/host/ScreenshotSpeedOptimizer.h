#pragma once

#include <QString>
#include <QStringList>

namespace ScreenshotSpeedOptimizer {

// Runs the executable with one argument per string (no shell) and waits for it to exit
// on the calling thread. The exit status is ignored; a failed launch is logged.
void run(const QString& path, const QStringList& arguments);

}  // namespace ScreenshotSpeedOptimizer
