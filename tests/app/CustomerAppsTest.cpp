/*
 * Checks which applications count as the source of a screenshot and which are turned down, by name
 * or by identifier. A table of cases goes through PebbloraApp::isCustomerApp(); two smaller tests
 * call CustomerApps directly, where our own identifier is passed in, and look at how names are
 * folded.
 */
#include "app/CustomerApps.h"

#include <gtest/gtest.h>

#include "app/PebbloraApp.h"

namespace {

// A null in the table stands for an application without an identifier, which is not the same as an
// empty one.
std::optional<QString> id(const char* s) {
    return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt;
}

}  // namespace

// Names match whatever their case, identifiers do not: "com.apple.ControlCenter" counts, while
// "com.apple.controlcenter.x" is rejected, even with the extra ending.
TEST(CustomerApps, WhichApplicationsCountAsTheSourceOfAScreenshot) {
    const struct {
        const char* name;
        const char* bundleIdentifier;
        bool counts;
    } cases[] = {
        {"Google Chrome", "google-chrome", true},
        {"Notification Center", "com.example.nc", false},
        {"Control-Center", nullptr, false},
        {"Fïnder", "org.example.files", false},
        {"FINDER", nullptr, false},
        {"login window", nullptr, false},
        {"Settings", "com.apple.controlcenter.x", false},
        {"Settings", "com.apple.ControlCenter", true},
        {"Alerts", "com.apple.notificationcenterui", false},
        {"Alerts", "com.apple.usernotificationsd", false},
        {"Terminal", nullptr, true},
        {"Pebblora", "org.pebblora.Pebblora", false},
        {"Anything", "org.pebblora.Pebblora", false},
        // The Linux desktop's shells, panels and screenshot tools.
        {"gnome-shell", nullptr, false},
        {"GNOME Shell", "org.gnome.Shell", false},
        {"plasmashell", nullptr, false},
        {"xfce4-panel", nullptr, false},
        {"Screenshot", "org.gnome.Screenshot", false},
        {"Spectacle", "org.kde.spectacle", false},
        {"Flameshot", "org.flameshot.Flameshot", false},
        {"xfce4-screenshooter", nullptr, false},
        {"ksnip", "org.ksnip.ksnip", false},
        {"Files", "org.gnome.Nautilus", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PebbloraApp::isCustomerApp(QString::fromUtf8(c.name), id(c.bundleIdentifier)),
                  c.counts)
            << c.name << " / " << (c.bundleIdentifier ? c.bundleIdentifier : "(none)");
}

TEST(CustomerApps, AnApplicationWithoutIdentifierIsRejectedOnlyWhenWeHaveNoneEither) {
    // With no identifier on either side the two are equal, so the application is taken for
    // ourselves.
    EXPECT_FALSE(CustomerApps::isCustomerApp(QStringLiteral("Terminal"), std::nullopt, QString()));
    EXPECT_TRUE(CustomerApps::isCustomerApp(QStringLiteral("Terminal"), std::nullopt,
                                            QStringLiteral("org.pebblora.Pebblora")));
}

// Blanks and hyphens are removed, not replaced, so "Control-Center" and "control center" both
// become "controlcenter".
TEST(CustomerApps, NormalisedNamesFoldCaseDiacriticsBlanksAndHyphens) {
    EXPECT_EQ(CustomerApps::normalizedName(QStringLiteral("Fïnder")), QStringLiteral("finder"));
    EXPECT_EQ(CustomerApps::normalizedName(QStringLiteral("User Notification-Center")),
              QStringLiteral("usernotificationcenter"));
}
