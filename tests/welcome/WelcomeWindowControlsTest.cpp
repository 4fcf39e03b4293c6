/*
 * Drives the welcome window with clicks, keys and wheel events sent to its widgets, and reads the
 * outcome from its signals, the focus, the menus' current items or grabbed pixels. Each test shows
 * the window as the active one first, because keyboard focus depends on it. Widgets are looked up
 * by object name, so renaming one in the window breaks the lookup here.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "welcome/WelcomeFixtures.h"
#include "welcome/WelcomeWindow.h"

using welcome_testing::child;
using welcome_testing::snapshotOf;

TEST(WelcomeWindow, ControlsReportByTheirSignalsAndReturnIsDone) {
    // The false leaves the thumbnail on, the state in which the instant button is enabled; click()
    // on a disabled button would emit nothing.
    WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/"), false));
    ASSERT_TRUE(widget_testing::showActive(&window));

    QSignalSpy instant(&window, &WelcomeWindow::makeInstantClicked);
    QSignalSpy login(&window, &WelcomeWindow::startAtLoginClicked);
    QSignalSpy recent(&window, &WelcomeWindow::recentScreenshotsClicked);
    QSignalSpy folder(&window, &WelcomeWindow::changeFolderClicked);
    QSignalSpy done(&window, &WelcomeWindow::doneClicked);
    QSignalSpy feedback(&window, &WelcomeWindow::feedbackClicked);
    QSignalSpy position(&window, &WelcomeWindow::trayPositionChosen);

    child<QPushButton>(&window, "instantButton")->click();
    child<QCheckBox>(&window, "startAtLogin")->click();
    child<QPushButton>(&window, "recentButton")->click();
    child<QPushButton>(&window, "changeFolderButton")->click();
    child<QPushButton>(&window, "feedbackButton")->click();
    EXPECT_EQ(instant.count(), 1);
    ASSERT_EQ(login.count(), 1);
    // The first argument of the first emission: the box starts unchecked, so one click reports
    // Checked.
    EXPECT_EQ(login.first().first().value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(recent.count(), 1);
    EXPECT_EQ(folder.count(), 1);
    EXPECT_EQ(feedback.count(), 1);

    auto* menu = child<QComboBox>(&window, "trayPositionMenu");
    menu->setFocus();
    // On a closed menu, Down moves straight to the next item, here from index 0 to 1, without
    // opening the list.
    QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(position.count(), 1) << "a choice made from the keyboard counts too";
    EXPECT_EQ(position.first().first().toInt(), 1);

    // None of the clicks above, nor the menu change, may count as Done.
    EXPECT_EQ(done.count(), 0);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(done.count(), 1) << "Return is Done wherever the focus is";
    // Qt has a separate code for the keypad's Enter, so it needs its own check beside Return.
    QTest::keyClick(child<QCheckBox>(&window, "startAtLogin"), Qt::Key_Enter);
    EXPECT_EQ(done.count(), 2);
    QTest::keyClick(child<QPushButton>(&window, "feedbackButton"), Qt::Key_Escape);
    EXPECT_EQ(done.count(), 3) << "Escape closes the window as Done does";
    // Still the one click from above: Escape on the Feedback button did not press it.
    EXPECT_EQ(feedback.count(), 1);
}

TEST(WelcomeWindow, ReturnOrEscapeInAnOpenMenuStaysInTheMenu) {
    // The number is how many choices the window should report: Return and Enter accept the item
    // moved to, Escape drops it.
    const struct {
        Qt::Key key;
        int chosen;
    } cases[] = {{Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_Escape, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new window for each key, so the menu starts at its first item and the spies at zero.
        WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/"), false));
        ASSERT_TRUE(widget_testing::showActive(&window));
        QSignalSpy done(&window, &WelcomeWindow::doneClicked);
        QSignalSpy position(&window, &WelcomeWindow::trayPositionChosen);
        auto* menu = child<QComboBox>(&window, "trayPositionMenu");
        menu->setFocus();
        // With Alt, Down opens the list and does not change the item.
        QTest::keyClick(menu, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(testing_support::waitUntil(
            [] { return QApplication::activePopupWidget() != nullptr; }));
        // An open list is a popup window with a focus widget of its own, and that is where a
        // user's keys would go. Sending them to the menu would bypass it.
        QWidget* list = QApplication::focusWidget();
        ASSERT_TRUE(list && list->window() == QApplication::activePopupWidget());
        // Only moves the highlight; the next key decides whether it becomes a choice.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, c.key);
        EXPECT_EQ(position.count(), c.chosen);
        EXPECT_EQ(done.count(), 0) << "the key was the menu's";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST(WelcomeWindow, TabMovesTheOneFocusFrameOnAndOffDone) {
    WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/"), false));
    ASSERT_TRUE(widget_testing::showActive(&window));
    auto* done = child<QPushButton>(&window, "doneButton");
    auto* feedback = child<QPushButton>(&window, "feedbackButton");
    // Taken before Tab reaches either button, as the reference for how each looks without the
    // focus frame.
    const QImage doneAlone = done->grab().toImage();
    const QImage feedbackAlone = feedback->grab().toImage();

    // The limit of 40 makes the test fail at the next check, not loop forever, if Tab never
    // arrives at Done.
    for (int i = 0; i < 40 && QApplication::focusWidget() != done; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), done);
    EXPECT_NE(done->grab().toImage(), doneAlone) << "Tab onto Done shows";

    QTest::keyClick(done, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), feedback);
    EXPECT_NE(feedback->grab().toImage(), feedbackAlone);
    // The image has to match the reference pixel for pixel, so no trace of the frame may stay
    // behind.
    EXPECT_EQ(done->grab().toImage(), doneAlone) << "one focus frame, on Feedback alone";
    // Done still stands out as the button Return presses.
    EXPECT_NE(doneAlone.pixel(doneAlone.width() / 2, doneAlone.height() / 4),
              feedbackAlone.pixel(feedbackAlone.width() / 2, feedbackAlone.height() / 4));
}

TEST(WelcomeWindow, AWheelNotchOverAClosedMenuLeavesTheSettingAlone) {
    WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/"), false));
    ASSERT_TRUE(widget_testing::showActive(&window));
    for (const char* name : {"autoCopyMenu", "trayDurationMenu", "trayPositionMenu"}) {
        auto* menu = child<QComboBox>(&window, name);
        // Compared with the index found here, because the three menus need not start at the same
        // item.
        const int before = menu->currentIndex();
        const QPointF centre(menu->width() / 2.0, menu->height() / 2.0);
        // An angle delta of 120 is one wheel notch in Qt, and negative is downwards. Down matters:
        // a menu standing at its first item could not move on an upward notch anyway, and the test
        // would prove nothing.
        QWheelEvent notch(centre, menu->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(menu, &notch);
        EXPECT_EQ(menu->currentIndex(), before) << name;
        // An event left unaccepted is what allows a parent to handle the scroll.
        EXPECT_FALSE(notch.isAccepted()) << name << ": left to the window, which scrolls";
    }
}
