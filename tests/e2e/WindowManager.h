#pragma once

#include <QProcess>

namespace e2e {

struct X11Display;

// Openbox on the test's display for the length of a test, with the machine's installed
// configuration: windows get frames, focus and stacking as on a desktop.
class WindowManager final {
public:
    explicit WindowManager(X11Display& x);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running = false;

private:
    QProcess process;
};

}  // namespace e2e
