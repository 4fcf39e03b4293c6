#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace host {
namespace ScreenshotSpeedOptimizer {

// Whether the screenshot tool's floating thumbnail is off. No Linux tool holds a capture
// back behind a preview, so only an explicit "show-thumbnail" of true counts as on.
bool isAppleThumbnailDisabled();

// Runs the executable with one argument per string (no shell) and waits for it to exit
// on the calling thread. The exit status is ignored; a failed launch is logged.
void run(const QString& path, const QStringList& arguments);

using Runner = std::function<void(const QString& path, const QStringList& arguments)>;

// Sends every run() to `runner` for the lifetime of the object (tests only).
class ScopedRunner final {
public:
    explicit ScopedRunner(Runner runner);
    ~ScopedRunner();
    ScopedRunner(const ScopedRunner&) = delete;
    ScopedRunner& operator=(const ScopedRunner&) = delete;

private:
    Runner m_previous;
};

}  // namespace ScreenshotSpeedOptimizer
}  // namespace host
