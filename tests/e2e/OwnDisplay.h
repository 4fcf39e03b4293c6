#pragma once

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include "PebbloraProcess.h"
#include "X11Display.h"

namespace e2e {

class WindowManager;

// An X server of the test's own beside the suite's: Xvfb with one screen of a given size,
// or Xorg with the dummy video driver and RandR monitors (Xvfb cannot make monitors).
// Programs reach it through its name as DISPLAY.
class OwnDisplay final {
public:
    // Monitors side by side, named DUMMY0, DUMMY1, ... in this order.
    struct Monitor {
        QRect geometry;  // in the root window, in pixels
        bool primary = false;
    };

    static std::unique_ptr<OwnDisplay> xvfb(const QSize& size);
    static std::unique_ptr<OwnDisplay> monitors(const QList<Monitor>& monitors);
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // ":N" once the server answers; empty when it could not start, and `failure` says why.
    QString name;
    QString failure;

    // `base` with DISPLAY set to this server.
    QProcessEnvironment environment(
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Runs a program on this display; true when it exits with 0.
    bool run(const QString& program, const QStringList& arguments) const;

private:
    OwnDisplay() = default;
    bool start(const QString& program, const QStringList& arguments);

    QTemporaryDir m_files;
    QProcess m_server;
};

// An OwnDisplay with openbox on it and the test's own connection to it.
struct OwnDesktop {
    explicit OwnDesktop(std::unique_ptr<OwnDisplay> server);
    ~OwnDesktop();
    OwnDesktop(const OwnDesktop&) = delete;
    OwnDesktop& operator=(const OwnDesktop&) = delete;

    // True once the server answers and openbox manages it; else `failure` says why.
    bool ready() const;
    QString failure() const;

    std::unique_ptr<OwnDisplay> display;
    std::unique_ptr<X11Display> x;
    std::unique_ptr<WindowManager> windowManager;
};

// A test on a desktop of its own, with a home whose programs show there and a screenshot
// folder in it.
class OwnDesktopTest : public ::testing::Test {
protected:
    // Starts `server` with openbox on it. False when the test is to end here: skipped where
    // no such server can run, failed when the desktop or the folder did not come.
    bool startDesktop(std::unique_ptr<OwnDisplay> server);

    // The application's welcome window, once shown there; none when it does not come in time.
    std::optional<X11Display::Found> welcomeWindow();

    std::unique_ptr<OwnDesktop> desktop;
    TestHome home;
    QString folder;

private:
    void start(std::unique_ptr<OwnDisplay> server);
};

}  // namespace e2e
