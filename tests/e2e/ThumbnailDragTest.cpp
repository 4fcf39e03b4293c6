// A tray thumbnail dragged onto a real file manager (PCManFM under openbox) copies the
// screenshot there, with the welcome window up as a user meets it at launch, and with the
// recent window open.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "WindowManager.h"
#include "X11Display.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using e2e::pictures;
using e2e::TestHome;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Names a screenshot has before its final one: "Screenshot 1.png", or a stem such as
// "front-screen-12345678-123456-2.png", where the "-2" is optional. "quarterly-revenue-report.png"
// does not match, so it counts as named.
const QRegularExpression kUnnamed(
    QStringLiteral("^(Screenshot .*|[a-z0-9-]+-screen-\\d{8}-\\d{6}(-\\d+)?\\.png)$"));

// False when xdotool cannot start, takes over 20 seconds, crashes or reports an error. The exit
// status is checked first because an exit code means nothing after a crash.
bool xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Presses at `from`, moves to `to` in steps as a hand does (the file manager answers each
// position), pauses, and lets go.
bool drag(QPoint from, QPoint to) {
    // The whole drag is one xdotool call that chains its commands, so the button is pressed and
    // released by the same process. Its sleeps add up to 2.1 seconds, well within the limit in
    // xdotool().
    QStringList steps{QStringLiteral("mousemove"), QStringLiteral("--sync"),
                      QString::number(from.x()),   QString::number(from.y()),
                      QStringLiteral("sleep"),     QStringLiteral("0.3"),
                      QStringLiteral("mousedown"), QStringLiteral("1"),
                      QStringLiteral("sleep"),     QStringLiteral("0.3")};
    const int count = 20;
    for (int i = 1; i <= count; ++i) {
        // Multiplies before dividing, so the last step lands exactly on `to`. From x 62 to x 262,
        // step 1 gives 62 + 200 * 1 / 20 = 72 and step 20 gives 262.
        const QPoint at = from + (to - from) * i / count;
        steps << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(at.x())
              << QString::number(at.y()) << QStringLiteral("sleep") << QStringLiteral("0.05");
    }
    steps << QStringLiteral("sleep") << QStringLiteral("0.5") << QStringLiteral("mouseup")
          << QStringLiteral("1");
    return xdotool(steps);
}

// PCManFM in the test's home, showing one folder; the machine's own data and settings
// folders stay in reach, for its interface and the MIME types.
class FileManager final {
public:
    FileManager(const TestHome& home, const QString& folder) {
        QProcessEnvironment env = home.environment();
        // With these unset, programs fall back to the XDG defaults, such as /usr/share and
        // /etc/xdg.
        env.remove(QStringLiteral("XDG_DATA_DIRS"));
        env.remove(QStringLiteral("XDG_CONFIG_DIRS"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("pcmanfm"), {QStringLiteral("--no-desktop"), folder});
        // The result is not checked here: a file manager that did not start shows up as a missing
        // window in the test.
        m_process.waitForStarted(5000);
    }
    ~FileManager() {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(3000);
    }
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

private:
    QProcess m_process;
};

}  // namespace

TEST(ThumbnailDrag, OntoAFileManagerInFrontOfAPebbloraWindowCopiesTheScreenshot) {
    if (QStandardPaths::findExecutable(QStringLiteral("pcmanfm")).isEmpty())
        GTEST_SKIP() << "pcmanfm is not installed (scripts/install-deps installs it)";
    // Display connection, window manager, home and application are made anew for each pass and
    // torn down in reverse order at its end. A failed ASSERT leaves the whole test, so the second
    // pass then does not run.
    for (const bool recentWindow : {false, true}) {
        SCOPED_TRACE(recentWindow ? "recent window" : "welcome window");
        e2e::X11Display x;
        ASSERT_TRUE(x.c);
        e2e::WindowManager wm(x);
        ASSERT_TRUE(wm.running) << "openbox did not start";

        TestHome home;
        const QString folder = home.makeScreenshotFolder();
        ASSERT_FALSE(folder.isEmpty());
        const QString target = home.root + QStringLiteral("/Target");
        ASSERT_TRUE(QDir().mkpath(target));
        PebbloraProcess app(home);
        ASSERT_TRUE(app.start());
        // The Pebblora window the file manager is put over; its centre is also where the drag
        // ends. The recent window takes the welcome window's place here in the second pass.
        std::optional<e2e::X11Display::Found> window;
        ASSERT_TRUE(waitUntil(
            [&] { return (window = x.findClientByTitle(QStringLiteral("Pebblora"))).has_value(); },
            15s))
            << "no welcome window";
        if (recentWindow) {
            ASSERT_EQ(home.pebblora({QStringLiteral("--show-recent")}), 0);
            ASSERT_TRUE(waitUntil([&] {
                return (window = x.findClientByTitle(QStringLiteral("Recent Screenshots")))
                    .has_value();
            }));
        }

        ASSERT_TRUE(e2e::dropScreenshot(
            folder, QStringLiteral("Screenshot 1.png"),
            e2e::renderScreenshot({QStringLiteral("Quarterly Revenue Report")}, 48)));
        // Waits for the final name, since the copy is looked up under it later; a name read too
        // early would be gone after the renaming.
        ASSERT_TRUE(waitUntil(
            [&] {
                const QStringList now = pictures(folder);
                return now.size() == 1 && !kUnnamed.match(now.first()).hasMatch();
            },
            45s))
            << pictures(folder).join(QLatin1Char(' ')).toStdString();
        const QString name = pictures(folder).first();

        // The user opens the file manager over the Pebblora window and drags onto it.
        FileManager files(home, target);
        std::optional<e2e::X11Display::Found> manager;
        ASSERT_TRUE(
            waitUntil([&] { return (manager = x.findClientByClass("Pcmanfm")).has_value(); }, 20s))
            << "no file manager window";
        const QString id = QString::number(manager->window);
        // Puts the file manager's corner up and left of the drop point: with the centre at (960,
        // 540) it goes to (760, 390), so the drop falls 200 across and 150 down inside it.
        const QPoint over = window->geometry.center() - QPoint(200, 150);
        ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id,
                             QString::number(over.x()), QString::number(over.y()),
                             QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}));
        // Looks the window up again because `manager` still holds the geometry from before the
        // move.
        ASSERT_TRUE(waitUntil([&] {
            manager = x.findClientByClass("Pcmanfm");
            return manager && manager->geometry.contains(window->geometry.center());
        })) << "the file manager did not move over the window";
        // The window type tells the tray from the application's other windows, which the class
        // alone may not.
        std::optional<e2e::X11Display::Found> panel;
        ASSERT_TRUE(waitUntil([&] {
            return (panel = x.findClientByClass("Pebblora", "_NET_WM_WINDOW_TYPE_UTILITY"))
                .has_value();
        })) << "no tray";
        // PEBBLORA_DRAG_E2E_LOOK names a PNG for the whole screen just before the drag.
        if (const QString look = qEnvironmentVariable("PEBBLORA_DRAG_E2E_LOOK"); !look.isEmpty())
            x.grab(x.root).save(look);

        // The thumbnail's middle: 8 + 8 + 4 + 10 in from the panel's left, 32 more across;
        // the row's middle down.
        const QPoint thumbnail = panel->geometry.topLeft() + QPoint(62, 44);
        // The drop point lies inside both windows, so the copy arrives only if the file manager,
        // activated above, is the one on top.
        ASSERT_TRUE(drag(thumbnail, window->geometry.center()));
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(target + QLatin1Char('/') + name); }, 10s))
            << "nothing copied; the target holds: "
            << QDir(target).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
        // Equality with the one-name list shows that the drag copied rather than moved the file,
        // and that it added nothing to the screenshot folder.
        EXPECT_EQ(pictures(folder), QStringList{name}) << "the screenshot stays where it was";
        EXPECT_TRUE(app.isRunning());
    }
}
