/*
 * Checks when the host chooses the xcb platform for Qt by itself. The first test hands
 * preferredQtPlatform one made-up session after another and looks only at its answer. The second
 * goes through the real environment variables: apply sets QT_QPA_PLATFORM, restore takes it away
 * again, so programs started later do not inherit it.
 */
#include "host/QtPlatformChoice.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

TEST(QtPlatformChoice, XWaylandOnlyWhenBothDisplaysAreThereAndNothingWasChosen) {
    struct Case {
        const char* name;
        host::SessionDisplays session;
        // Empty where Qt is left to choose; a null and an empty QByteArray compare equal.
        QByteArray expected;
    };
    const QString wayland = QStringLiteral("wayland-0"), x11 = QStringLiteral(":0");
    const Case cases[] = {
        {"a wayland session with xwayland", {wayland, x11, {}, false}, "xcb"},
        {"QT_QPA_PLATFORM is the user's choice",
         {wayland, x11, QStringLiteral("wayland"), false},
         {}},
        {"so is -platform", {wayland, x11, {}, true}, {}},
        {"wayland without xwayland", {wayland, {}, {}, false}, {}},
        {"plain x11", {{}, x11, {}, false}, {}},
        {"no display at all", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::preferredQtPlatform(c.session), c.expected);
    }
}

TEST(QtPlatformChoice, TheChoiceIsForOurQtOnlyNotForProgramsWeStart) {
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY"), display = qgetenv("DISPLAY"),
                     platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    qputenv("DISPLAY", ":77");
    // Has to be unset, as a value here counts as the user's choice and apply would return false.
    qunsetenv("QT_QPA_PLATFORM");

    ASSERT_TRUE(host::applyPreferredQtPlatform(false));
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
    host::restoreQtPlatformEnvironment();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));

    qputenv("QT_QPA_PLATFORM", "wayland");
    EXPECT_FALSE(host::applyPreferredQtPlatform(false));
    // Restoring after an apply that changed nothing must not remove the value.
    host::restoreQtPlatformEnvironment();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland")) << "the user's own value stays";

    qputenv("WAYLAND_DISPLAY", wayland);
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", platform);
}
