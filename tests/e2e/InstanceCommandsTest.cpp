// The options of the desktop entry's actions: a second process hands its command to the
// running instance over the single-instance socket and exits.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include "PebbloraProcess.h"
#include "Screenshots.h"
#include "X11Display.h"
#include "host/OpenFileLimit.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using e2e::TestHome;
using namespace testing_support;

namespace {

// The outcome of one short-lived run. An exit code of -1 stands for a run that timed out or
// crashed.
struct Finished {
    bool finished = false;
    int exitCode = -1;
    QString standardError;
};

// Runs the application to its end and blocks meanwhile. A command handed to a running instance
// returns quickly; a process that becomes an instance itself stays, so after 15 seconds it is
// killed and reported as not finished.
Finished runPebblora(const TestHome& home, const QStringList& arguments) {
    QProcess p;
    p.setProcessEnvironment(home.environment());
    p.start(PebbloraProcess::binary(QStringLiteral("pebblora")), arguments);
    Finished result;
    result.finished = p.waitForFinished(15000);
    if (!result.finished) {
        p.kill();
        p.waitForFinished(3000);
        return result;
    }
    // exitCode() means something only after a normal exit.
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.standardError = QString::fromLocal8Bit(p.readAllStandardError());
    return result;
}

// The mapped top-level window with this _NET_WM_NAME, found without a window manager.
std::optional<xcb_window_t> mappedWindowTitled(e2e::X11Display& x, const QByteArray& title) {
    std::optional<xcb_window_t> found;
    // Looks only at the root's direct children. Without a window manager nothing puts the
    // application's top-level windows inside frames, so that is where they are.
    auto* tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.root), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        auto* attrs = xcb_get_window_attributes_reply(
            x.c, xcb_get_window_attributes(x.c, children[i]), nullptr);
        // A window may be destroyed between the tree query and this request; the reply is then
        // null and the window counts as not mapped.
        const bool mapped = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        // xcb allocates each reply with malloc and leaves freeing it to the caller; free() accepts
        // the null one too.
        free(attrs);
        if (!mapped) continue;
        // The length is in units of four bytes, so 256 reads up to 1024 bytes of title.
        auto* name =
            xcb_get_property_reply(x.c,
                                   xcb_get_property(x.c, 0, children[i], x.atom("_NET_WM_NAME"),
                                                    x.atom("UTF8_STRING"), 0, 256),
                                   nullptr);
        // The value has no terminating null, hence the explicit length. A window without the
        // property gives an empty value and does not match a title.
        if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                               xcb_get_property_value_length(name)) == title)
            found = children[i];
        free(name);
    }
    free(tree);
    return found;
}

// What a window manager's close button sends (ICCCM WM_DELETE_WINDOW).
void closeWindow(e2e::X11Display& x, xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 means that the data is read as 32-bit items, which is why data32 is filled in.
    event.format = 32;
    event.window = window;
    event.type = x.atom("WM_PROTOCOLS");
    event.data.data32[0] = x.atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, here the application.
    xcb_send_event(x.c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // xcb buffers requests, and no reply is awaited here that would push this one out.
    xcb_flush(x.c);
}

}  // namespace

// Walks one running instance through the three commands, each sent by a second process that has to
// exit with 0. Before each window command the test makes sure the window is absent, so that its
// appearance can only come from the command.
TEST(InstanceCommands, ShowStatusShowRecentAndQuitReachTheRunningInstance) {
    TestHome home;
    const QString shots = home.makeScreenshotFolder();
    ASSERT_FALSE(shots.isEmpty());
    PebbloraProcess first(home);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForLog(QStringLiteral("watcher start")));
    e2e::X11Display x;
    ASSERT_TRUE(x.c);

    std::optional<xcb_window_t> status;
    ASSERT_TRUE(waitUntil([&] { return (status = mappedWindowTitled(x, "Pebblora")).has_value(); }))
        << "the status window is shown at launch";
    closeWindow(x, *status);
    // The window has to be gone first, or the check after --show-status would find the one from
    // the launch.
    ASSERT_TRUE(waitUntil([&] { return !mappedWindowTitled(x, "Pebblora"); }));

    Finished second = runPebblora(home, {QStringLiteral("--show-status")});
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return mappedWindowTitled(x, "Pebblora").has_value(); }));

    EXPECT_FALSE(mappedWindowTitled(x, "Recent Screenshots"));
    second = runPebblora(home, {QStringLiteral("--show-recent")});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return mappedWindowTitled(x, "Recent Screenshots").has_value(); }));

    // While it runs, a picture dropped here leaves its name: the check after the quit means
    // something.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(e2e::dropScreenshot(shots, QStringLiteral("Screenshot before quit.png"), picture));
    EXPECT_TRUE(waitUntil(
        [&] { return !QFile::exists(shots + QStringLiteral("/Screenshot before quit.png")); },
        std::chrono::seconds(15)));

    second = runPebblora(home, {QStringLiteral("--quit")});
    EXPECT_EQ(second.exitCode, 0);
    ASSERT_TRUE(first.process().waitForFinished(10000)) << "the running instance did not quit";
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process().exitCode(), 0);
    // Every launch that becomes an instance logs this once, so a count of 1 leaves only the first.
    EXPECT_EQ(home.logMessages().count(QStringLiteral("applicationDidFinishLaunching")), 1)
        << "no command started a second instance";

    // Nothing watches the folder any more, no instance a command left behind either: the
    // same picture keeps its name.
    QStringList expected = e2e::pictures(shots) << QStringLiteral("Screenshot after quit.png");
    // The names present before the drop plus the new one. Both lists are sorted, so the order of
    // the folder listing does not matter.
    expected.sort();
    ASSERT_TRUE(e2e::dropScreenshot(shots, QStringLiteral("Screenshot after quit.png"), picture));
    // That nothing happens cannot be waited for, so a watcher gets a fixed time in which it would
    // have renamed the picture.
    processEventsFor(std::chrono::milliseconds(1500));
    QStringList now = e2e::pictures(shots);
    now.sort();
    EXPECT_EQ(now, expected);
}

// With no instance to receive it, --quit has to succeed quietly: exit code 0 and no launch in the
// log.
TEST(InstanceCommands, QuitWithNothingRunningStartsNothing) {
    TestHome home;
    const Finished quit = runPebblora(home, {QStringLiteral("--quit")});
    EXPECT_TRUE(quit.finished);
    EXPECT_EQ(quit.exitCode, 0);
    EXPECT_FALSE(home.logMessages().contains(QStringLiteral("applicationDidFinishLaunching")));

    // And the next plain launch is the running instance, not a leftover. This X server has no
    // tray, which the log tells.
    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("watching ")));
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("no system tray")));
}

TEST(InstanceCommands, AWrongOptionPrintsTheUsageAndExitsTwo) {
    TestHome home;
    PebbloraProcess running(home);
    ASSERT_TRUE(running.start());
    ASSERT_TRUE(running.waitForLog(QStringLiteral("watching ")));
    // One unknown option, two commands at once and one argument that is no option. A real instance
    // runs meanwhile, so a command passed on by mistake, such as the --quit in the second case,
    // would show as its end.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--frobnicate")},
          QStringList{QStringLiteral("--show-status"), QStringLiteral("--quit")},
          QStringList{QStringLiteral("picture.png")}}) {
        // Names the arguments in a failure message, since the three cases share the same checks.
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Finished wrong = runPebblora(home, arguments);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_TRUE(wrong.standardError.contains(
            QStringLiteral("usage: pebblora [--show-status | --show-recent | --quit]")))
            << wrong.standardError.toStdString();
    }
    EXPECT_TRUE(running.isRunning()) << "a wrong option is not a command";

    // Asking for help is no error: it exits with 0, not 2, and leaves the running instance alone
    // too.
    const Finished help = runPebblora(home, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(running.isRunning());
}

TEST(InstanceCommands, ShowRecentWithNothingRunningStartsAndShowsTheRecentWindow) {
    TestHome home;
    PebbloraProcess app(home);
    // Set before start(), because QProcess takes its arguments at launch. Here the process keeps
    // running as the instance, so runPebblora() would not do: it waits for an exit.
    app.process().setArguments({QStringLiteral("--show-recent")});
    ASSERT_TRUE(app.start());
    e2e::X11Display x;
    ASSERT_TRUE(x.c);
    EXPECT_TRUE(waitUntil([&] { return mappedWindowTitled(x, "Recent Screenshots").has_value(); },
                          std::chrono::seconds(10)));
    EXPECT_TRUE(app.isRunning());
}

// More idle connections than the usual soft limit of open files: the instance stays the one
// instance, its socket file stays, and the next launch hands over to it.
TEST(InstanceCommands, ThousandsOfIdleConnectionsNeverMakeASecondInstance) {
    TestHome home;
    ASSERT_FALSE(home.makeScreenshotFolder().isEmpty());
    PebbloraProcess app(home);
    // The modifier runs in the child between fork and exec, so the limit applies to the
    // application and not to the test, which needs many descriptors itself.
    app.process().setChildProcessModifier([] {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // A soft limit may not exceed the hard one: a hard limit of 4096 gives 1024, one of 512
        // gives 512.
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1024);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("watcher start")));
    const QString socket = home.root + QStringLiteral("/runtime/pebblora.sock");
    ASSERT_TRUE(QFile::exists(socket));

    // Raises the test's own limit. The 1100 sockets below and the files already open have to fit
    // in it.
    ASSERT_GT(host::raiseOpenFileLimit(), 1200) << "this test needs room for its own connections";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socket);
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    std::vector<int> idle;
    // 1100 is more than the soft limit of at most 1024 that the application was started with. The
    // sockets send nothing and stay open, so each one accepted holds a descriptor there.
    for (int i = 0; i < 1100; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    // The instance has a while to take in what it can of them.
    processEventsFor(std::chrono::milliseconds(1000));
    EXPECT_TRUE(QFile::exists(socket)) << "the socket file stays";

    // Launched while the idle connections are still open: it has to reach the instance past them
    // and exit. A launch that took over would keep running and be reported as not finished.
    const Finished second = runPebblora(home, {QStringLiteral("--show-status")});
    EXPECT_TRUE(second.finished) << "the second launch became an instance of its own";
    EXPECT_EQ(second.exitCode, 0);
    // Closed only after the second launch has ended, since that launch is what they were meant to
    // hinder.
    for (const int fd : idle) ::close(fd);
    EXPECT_EQ(home.logMessages().count(QStringLiteral("applicationDidFinishLaunching")), 1);
    EXPECT_TRUE(app.isRunning());
}
