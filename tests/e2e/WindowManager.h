#pragma once

#include <QProcess>
#include <QString>

namespace e2e {

struct X11Display;

// Openbox on the test's display for the length of a test, with the machine's installed
// configuration: windows get frames, focus and stacking as on a desktop.
class WindowManager final {
public:
    // On `x`, whose display programs reach as `display` (empty: the suite's own).
    explicit WindowManager(X11Display& x, const QString& display = {});
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running = false;

private:
    QProcess m_process;
};

}  // namespace e2e
