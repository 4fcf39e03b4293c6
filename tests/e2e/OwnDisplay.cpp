/*
 * Starts a private X server for a test, puts a window manager and a client connection on it, and
 * points the test's home at it. Both factories go through start(), which learns the display number
 * from a pipe; monitors() then shapes the running server with xrandr. An empty display name is the
 * one sign of failure shared by all layers: OwnDesktop then creates nothing further, and the
 * fixture skips the test. A server that runs without a working window manager fails the test
 * instead.
 */
#include "OwnDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

#include "WindowManager.h"
#include "X11Display.h"
#include "support/TestSupport.h"

namespace e2e {

namespace {

// A modeline the dummy driver accepts for any size: 60 Hz with small blanking.
QStringList modeline(const QString& name, const QSize& size) {
    const int w = size.width();
    const int h = size.height();
    // The blanking is fixed, 160 pixels across and 30 lines down. For 1920x1080 the totals are
    // 2080 and 1110, and the clock is 2080 * 1110 * 60 / 1e6, written as 138.53 MHz; the sync
    // pulses run from 1968 to 2000 and from 1083 to 1088.
    const int htotal = w + 160;
    const int vtotal = h + 30;
    const double clock = htotal * double(vtotal) * 60.0 / 1e6;
    return {name,
            QString::number(clock, 'f', 2),
            QString::number(w),
            QString::number(w + 48),
            QString::number(w + 80),
            QString::number(htotal),
            QString::number(h),
            QString::number(h + 3),
            QString::number(h + 8),
            QString::number(vtotal),
            QStringLiteral("+hsync"),
            QStringLiteral("+vsync")};
}

// The wide sync ranges leave room for the modes computed above: 1920x1080 needs 1110 lines * 60 Hz
// = 66.6 kHz horizontally.
const char* kXorgConfig = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 512000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
EndSection
)";

}  // namespace

std::unique_ptr<OwnDisplay> OwnDisplay::xvfb(const QSize& size) {
    std::unique_ptr<OwnDisplay> display(new OwnDisplay);
    // The result can be ignored: a failed start leaves the name empty and the reason in `failure`,
    // which is what callers look at.
    display->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    return display;
}

std::unique_ptr<OwnDisplay> OwnDisplay::monitors(const QList<Monitor>& monitors) {
    std::unique_ptr<OwnDisplay> display(new OwnDisplay);
    QRect desktop;
    for (const Monitor& m : monitors) desktop |= m.geometry;
    const QString config = display->m_files.filePath(QStringLiteral("xorg.conf"));
    QFile file(config);
    // No virtual size: the screen grows with --fb below, and the pointer may then go
    // everywhere on it (with a virtual size set, RandR kept the first mode's size and held
    // the pointer inside it).
    if (!file.open(QIODevice::WriteOnly) || file.write(kXorgConfig) < 0) {
        display->failure = QStringLiteral("cannot write ") + config;
        return display;
    }
    // Closing flushes the buffered text, so the server finds the whole configuration when it reads
    // the file.
    file.close();
    if (!display->start(
            QStringLiteral("Xorg"),
            {QStringLiteral("-config"), config, QStringLiteral("-noreset"),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-novtswitch"),
             QStringLiteral("-sharevts"), QStringLiteral("-logfile"),
             display->m_files.filePath(QStringLiteral("xorg.log"))}))
        return display;

    // QRect's right() and bottom() are the last pixels inside, hence the + 1. Monitors of
    // 1920x1080 at 0,0 and 1280x1024 at 1920,0 give right() 3199 and bottom() 1079, so --fb
    // 3200x1080.
    QStringList layout{QStringLiteral("--fb"),
                       QStringLiteral("%1x%2").arg(desktop.right() + 1).arg(desktop.bottom() + 1)};
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const Monitor& m = monitors.at(i);
        const QString output = QStringLiteral("DUMMY%1").arg(i);
        const QString mode =
            QStringLiteral("pebblora-%1x%2").arg(m.geometry.width()).arg(m.geometry.height());
        // The result is not checked: two monitors of one size share a mode name, so the second
        // --newmode may be refused although the mode exists. The --addmode below decides.
        display->run(QStringLiteral("xrandr"),
                     QStringList{QStringLiteral("--newmode")} + modeline(mode, m.geometry.size()));
        if (!display->run(QStringLiteral("xrandr"), {QStringLiteral("--addmode"), output, mode})) {
            display->failure = QStringLiteral("the dummy driver has no output ") + output;
            // The server is still running here; clearing the name is what marks the display as
            // unusable, and the destructor stops the process.
            display->name.clear();
            return display;
        }
        layout << QStringLiteral("--output") << output << QStringLiteral("--mode") << mode
               << QStringLiteral("--pos")
               << QStringLiteral("%1x%2").arg(m.geometry.x()).arg(m.geometry.y());
        if (m.primary) layout << QStringLiteral("--primary");
    }
    // One call sets the screen size and all the outputs together, after every mode has been
    // attached to its output.
    if (!display->run(QStringLiteral("xrandr"), layout)) {
        display->failure = QStringLiteral("xrandr could not lay out the monitors");
        display->name.clear();
    }
    return display;
}

bool OwnDisplay::start(const QString& program, const QStringList& arguments) {
    if (!m_files.isValid()) {
        failure = QStringLiteral("no temporary folder");
        return false;
    }
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        failure = program + QStringLiteral(" is not installed (scripts/install-deps installs it)");
        return false;
    }
    // The server writes its display number to an inherited descriptor once it listens.
    int ends[2];
    // Plain pipe() leaves both ends inheritable, which the write end needs to reach the server;
    // only the read end is then marked to close on exec.
    if (pipe(ends) != 0) {
        failure = QStringLiteral("no pipe");
        return false;
    }
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    m_server.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_server.setStandardErrorFile(m_files.filePath(QStringLiteral("server.err")));
    m_server.start(program,
                   arguments + QStringList{QStringLiteral("-displayfd"), QString::number(ends[1])});
    // The server has its own copy by now. With this one closed, a server that dies causes end of
    // file on the pipe, and the loop below stops at once instead of waiting out the poll.
    close(ends[1]);
    QByteArray number;
    if (m_server.waitForStarted(5000)) {
        pollfd wait{ends[0], POLLIN, 0};
        char buffer[16];
        // The number may arrive in pieces, so reading goes on to the newline, with up to 15 s for
        // each wait. "12\n" becomes the name ":12".
        while (!number.contains('\n') && poll(&wait, 1, 15000) > 0) {
            const ssize_t got = read(ends[0], buffer, sizeof buffer);
            if (got <= 0) break;
            number.append(buffer, got);
        }
    }
    close(ends[0]);
    if (number.trimmed().isEmpty()) {
        QFile log(m_files.filePath(QStringLiteral("server.err")));
        log.open(QIODevice::ReadOnly);
        failure = program + QStringLiteral(" did not start: ") +
                  QString::fromUtf8(log.readAll().right(600)).trimmed();
        return false;
    }
    name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

OwnDisplay::~OwnDisplay() {
    if (m_server.state() == QProcess::NotRunning) return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(3000);
    }
}

QProcessEnvironment OwnDisplay::environment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("DISPLAY"), name);
    return base;
}

bool OwnDisplay::run(const QString& program, const QStringList& arguments) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    // A program that cannot be started also gives false, as waitForFinished() then fails.
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

OwnDesktop::OwnDesktop(std::unique_ptr<OwnDisplay> server) : display(std::move(server)) {
    if (display->name.isEmpty()) return;
    x = std::make_unique<X11Display>(display->name);
    // The window manager is built on the connection, so `x` comes first. Members are destroyed in
    // reverse order: window manager, connection, then server.
    windowManager = std::make_unique<WindowManager>(*x, display->name);
}

// Defaulted here because the header only declares WindowManager, and unique_ptr needs the complete
// type to delete it.
OwnDesktop::~OwnDesktop() = default;

bool OwnDesktop::ready() const {
    return windowManager && windowManager->running;
}

QString OwnDesktop::failure() const {
    if (display->name.isEmpty()) return display->failure;
    return ready() ? QString() : QStringLiteral("openbox did not start on ") + display->name;
}

bool OwnDesktopTest::startDesktop(std::unique_ptr<OwnDisplay> server) {
    // GTEST_SKIP and ASSERT_* return from the enclosing function without a value, so they sit in
    // the void start(), and its outcome is read back from the test's state here.
    start(std::move(server));
    return !IsSkipped() && !HasFailure();
}

std::optional<X11Display::Found> OwnDesktopTest::welcomeWindow() {
    std::optional<X11Display::Found> window;
    testing_support::waitUntil(
        [&] {
            // The assignment keeps the latest search result, so a timeout returns an empty
            // optional. Needs a desktop that startDesktop() reported as ready.
            return (window = desktop->x->findClientByTitle(QStringLiteral("Pebblora"))).has_value();
        },
        std::chrono::seconds(15));
    return window;
}

void OwnDesktopTest::start(std::unique_ptr<OwnDisplay> server) {
    desktop = std::make_unique<OwnDesktop>(std::move(server));
    if (desktop->display->name.isEmpty()) GTEST_SKIP() << desktop->failure().toStdString();
    ASSERT_TRUE(desktop->ready()) << desktop->failure().toStdString();
    // Set before the folder is made, since that already runs a program with the home's
    // environment.
    home.display = desktop->display->name;
    folder = home.makeScreenshotFolder();
    ASSERT_FALSE(folder.isEmpty());
}

}  // namespace e2e
