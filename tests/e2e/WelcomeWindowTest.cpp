// The welcome window of the real application under an X server: shown shortly after launch,
// hidden by Return ("Done"), brought back by a second launch.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QProcess>

#include "PebbloraProcess.h"
#include "X11Display.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using e2e::TestHome;
using testing_support::waitUntil;

namespace {

constexpr const char* kNormal = "_NET_WM_WINDOW_TYPE_NORMAL";

QByteArray windowName(e2e::X11Display& x, xcb_window_t window) {
    // The length counts 4-byte units, so up to 1024 bytes of the title are read.
    auto* reply = xcb_get_property_reply(
        x.c,
        xcb_get_property(x.c, 0, window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), 0, 256),
        nullptr);
    if (!reply) return {};
    // The value has no terminating NUL, hence the explicit length; the bytes are copied before the
    // reply that holds them is freed.
    const QByteArray name(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    free(reply);
    return name;
}

}  // namespace

TEST(WelcomeWindow, AppearsAfterLaunchAndASecondLaunchBringsItBackAfterDone) {
    // Declared before the process that is built from it, so it is destroyed after it.
    TestHome home;
    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    e2e::X11Display x;
    ASSERT_TRUE(x.c);

    std::optional<e2e::X11Display::Found> window;
    // The predicate assigns `window` itself, so the poll that succeeds leaves its result there for
    // the checks below.
    ASSERT_TRUE(
        waitUntil([&] { return (window = x.findMappedWindow("Pebblora", kNormal)).has_value(); },
                  std::chrono::seconds(10)));
    EXPECT_EQ(window->geometry.size(), QSize(620, 886));
    EXPECT_EQ(windowName(x, window->window), QByteArray("Pebblora"));
    // Centred on the 1920x1080 screen.
    EXPECT_NEAR(window->geometry.center().x(), 960, 2);
    // QRect::center() rounds down: a top of 97 and a height of 886 cover rows 97 to 982, whose
    // centre comes out as 539. The tolerance of 2 absorbs this.
    EXPECT_NEAR(window->geometry.center().y(), 540, 2);

    // The window takes the focus when shown; then press Return in it.
    const xcb_keycode_t returnKey = 36;  // the usual keycode of Return under Xvfb
    ASSERT_TRUE(waitUntil([&] { return x.inputFocus() == window->window; }))
        << "the welcome window did not take the focus";
    // Press and release events share one layout in xcb, so the same struct serves for both and
    // only response_type differs.
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t key{};
        key.response_type = type;
        key.detail = returnKey;
        key.time = XCB_CURRENT_TIME;
        key.root = x.root;
        key.event = window->window;
        key.same_screen = 1;
        xcb_send_event(x.c, 0, window->window,
                       XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&key));
    }
    xcb_flush(x.c);
    ASSERT_TRUE(waitUntil([&] { return !x.findMappedWindow("Pebblora", kNormal); }))
        << "Return is Done: the window is hidden";

    // The second process gets the same home environment as the first. It has to end by itself with
    // code 0 while the first one shows its window again.
    QProcess second;
    second.setProcessEnvironment(home.environment());
    second.start(PebbloraProcess::binary(QStringLiteral("pebblora")));
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    // Looked up afresh, because the earlier result describes the window as it was before it was
    // hidden.
    ASSERT_TRUE(
        waitUntil([&] { return (window = x.findMappedWindow("Pebblora", kNormal)).has_value(); }));
    EXPECT_EQ(window->geometry.size(), QSize(620, 886));
    // One launch message in the shared log means that the second process did not go through a full
    // launch of its own.
    EXPECT_EQ(home.logMessages().count(QStringLiteral("applicationDidFinishLaunching")), 1);
}
