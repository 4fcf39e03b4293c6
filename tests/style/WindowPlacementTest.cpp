#include "style/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWheelEvent>

#include "style/PopUpMenu.h"
#include "support/WidgetTestSupport.h"

TEST(WindowPlacement, TheWholeFrameIsCentredOnTheAreaAndLowerWhereTheAreaIsLower) {
    const QSize welcome(620, 886);
    const QMargins titleBar(4, 28, 4, 4);
    const struct {
        const char* name;
        QSize size;
        QMargins frame;
        QRect area;
        QRect client;
    } cases[] = {
        {"full HD", welcome, titleBar, QRect(0, 0, 1920, 1080), QRect(650, 109, 620, 886)},
        // 1366x768 less a 30-pixel panel: the frame fills the height, title bar on screen.
        {"laptop", welcome, titleBar, QRect(0, 0, 1366, 738), QRect(373, 28, 620, 706)},
        {"panel on top", welcome, titleBar, QRect(0, 40, 1366, 728), QRect(373, 68, 620, 696)},
        {"second monitor", welcome, titleBar, QRect(1920, 40, 1280, 984),
         QRect(2250, 101, 620, 886)},
        {"no frame", QSize(620, 460), QMargins(), QRect(0, 0, 1920, 1080),
         QRect(650, 310, 620, 460)},
        // Narrower than the window: it starts at the left edge and keeps its width.
        {"narrow", welcome, QMargins(), QRect(0, 0, 600, 400), QRect(0, 0, 620, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect client = WindowPlacement::centred(c.size, c.frame, c.area);
        EXPECT_EQ(client, c.client);
        if (c.area.width() >= c.size.width()) {
            EXPECT_TRUE(c.area.contains(client.marginsAdded(c.frame)));
        }
    }
}

namespace {

// One notch of the wheel, downwards, over the middle of the widget.
bool wheelNotch(QWidget* widget) {
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

}  // namespace

TEST(PopUpMenu, TheWheelChangesTheChoiceOnlyWhenTheMenuHasTheFocus) {
    QWidget window;
    auto* menu = new PopUpMenu(&window);
    menu->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    auto* other = new PopUpMenu(&window);
    other->move(0, 40);
    ASSERT_TRUE(widget_testing::showActive(&window));
    other->setFocus();

    EXPECT_FALSE(wheelNotch(menu)) << "passed on, so that what lies beneath scrolls";
    EXPECT_EQ(menu->currentIndex(), 0);
    EXPECT_EQ(menu->focusPolicy(), Qt::StrongFocus) << "a notch does not give it the focus";

    // Tabbed to or clicked: the wheel is the menu's.
    menu->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(menu->hasFocus());
    EXPECT_TRUE(wheelNotch(menu));
    EXPECT_EQ(menu->currentIndex(), 1);
}
