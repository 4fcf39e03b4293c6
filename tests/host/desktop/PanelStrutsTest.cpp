#include "host/desktop/PanelStruts.h"

#include <gtest/gtest.h>

#include "host/desktop/MainScreen.h"

using host::PanelStrut;

namespace {

// Two monitors side by side: 1920x1080 on the left, 2560x1440 on the right; the root window
// is 4480x1440.
const QRect kLeft(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 2560, 1440);
const QSize kDesktop(4480, 1440);

PanelStrut partial(std::initializer_list<uint32_t> values) {
    return PanelStrut::fromPartial(QList<uint32_t>(values));
}

}  // namespace

TEST(PanelStruts, EachMonitorLosesOnlyTheDocksOnIt) {
    // left, right, top, bottom, then the start and end of each: left y, right y, top x, bottom x
    const struct {
        const char* name;
        QList<PanelStrut> struts;
        QRect left, right;
    } cases[] = {
        {"no dock", {}, kLeft, kRight},
        {"40-px dock at the bottom of the right monitor",
         {partial({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1920, 4479})},
         kLeft,
         QRect(1920, 0, 2560, 1400)},
        // Counted from the root window's bottom, 360 below the lower monitor's edge.
        {"40-px dock at the bottom of the lower left monitor",
         {partial({0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 1919})},
         QRect(0, 0, 1920, 1040),
         kRight},
        {"30-px panel along the top of both",
         {partial({0, 0, 30, 0, 0, 0, 0, 0, 0, 4479, 0, 0})},
         QRect(0, 30, 1920, 1050),
         QRect(1920, 30, 2560, 1410)},
        {"48-px dock on the left edge",
         {partial({48, 0, 0, 0, 0, 1079, 0, 0, 0, 0, 0, 0})},
         QRect(48, 0, 1872, 1080),
         kRight},
        {"64-px dock on the right edge",
         {partial({0, 64, 0, 0, 0, 0, 0, 1439, 0, 0, 0, 0})},
         kLeft,
         QRect(1920, 0, 2496, 1440)},
        // The older form covers the whole edge, which only the taller monitor reaches.
        {"a whole-edge strut of 40 at the bottom",
         {PanelStrut::fromFull({0, 0, 0, 40}, kDesktop)},
         kLeft,
         QRect(1920, 0, 2560, 1400)},
        {"two docks on one monitor",
         {partial({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1920, 4479}),
          partial({0, 0, 28, 0, 0, 0, 0, 0, 1920, 4479, 0, 0})},
         kLeft,
         QRect(1920, 28, 2560, 1372)},
        {"a dock as tall as the desktop leaves the monitor whole",
         {partial({0, 0, 0, 1440, 0, 0, 0, 0, 0, 0, 0, 1919})},
         kLeft,
         kRight},
        {"too few values read as no strut", {partial({0, 0, 0, 40})}, kLeft, kRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::freeArea(kLeft, kDesktop, c.struts), c.left);
        EXPECT_EQ(host::freeArea(kRight, kDesktop, c.struts), c.right);
    }
}

TEST(MainScreen, TheScreenHoldingMostOfTheFrontWindow) {
    const QList<QRect> screens{kLeft, kRight};
    const struct {
        const char* name;
        QRect frame;
        std::optional<int> screen;
    } cases[] = {
        {"on the right monitor", QRect(2500, 300, 800, 600), 1},
        {"on the left monitor", QRect(100, 100, 400, 300), 0},
        {"mostly on the right", QRect(1700, 100, 800, 600), 1},
        {"mostly on the left", QRect(1400, 100, 800, 600), 0},
        {"below the shorter monitor", QRect(100, 1200, 300, 200), std::nullopt},
        {"no frame known", QRect(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::screenHoldingMost(screens, c.frame), c.screen);
    }
}
