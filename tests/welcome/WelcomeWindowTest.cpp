/*
 * Checks how the welcome window turns a WelcomeSnapshot into texts, colours, menu choices and
 * geometry. The tests build or read a snapshot, construct a window from it and look up its widgets
 * by object name. One shared helper checks the layout and is run with a long folder name, a large
 * desktop font, an extra permissions step and a low screen. The content is 886 high throughout;
 * where the screen is lower, the window shrinks and the content scrolls inside it.
 */
#include "welcome/WelcomeWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "host/Preferences.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "welcome/WelcomeCards.h"
#include "welcome/WelcomeFixtures.h"

using welcome_testing::child;
using welcome_testing::snapshotOf;
using widget_testing::sameColor;

namespace {

// Looks up the card first, because more than one card has a child named "detail" and a search from
// the window could find the wrong one.
QString cardDetail(const WelcomeWindow& window, const char* card) {
    return child<PebbloraLabel>(child<QWidget>(&window, card), "detail")->text();
}

// Rows count from 0: row 0 is about instant screenshots, row 1 about the folder.
PebbloraLabel* checklistText(const WelcomeWindow& window, int row) {
    return child<ChecklistCard>(&window, "checklist")
        ->rows()
        .at(row)
        ->findChild<PebbloraLabel*>(QStringLiteral("text"));
}

}  // namespace

TEST(WelcomeWindow, TheWindowIsTitledAndFixedAndOthersMayComeOverIt) {
    WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pebblora"));
    EXPECT_EQ(window.size(), QSize(620, 886));
    // Equal limits leave the user no other size to drag the window to.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Kept above everything, it would hide the file manager a thumbnail is dragged to.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(sameColor(window.fillColor(), PebbloraPalette::window()));

    // Full height on a screen tall enough, the frame centred.
    window.centreOn(QRect(0, 0, 1920, 1080), QMargins(4, 28, 4, 4));
    // The frame is counted in when centring. Across, 4 + 620 + 4 = 628 leaves 1292 of 1920, half
    // is 646, and the left margin of 4 gives 650. Down, 28 + 886 + 4 = 918 leaves 162 of 1080,
    // half is 81, and the top margin of 28 gives 109.
    EXPECT_EQ(window.geometry(), QRect(650, 109, 620, 886));
}

// With the thumbnail disabled there is nothing left to do: the pill is teal, the first checklist
// row is in the secondary colour and the button is greyed out. Otherwise the pill is amber, the
// row is in the primary colour and the button can be pressed.
TEST(WelcomeWindow, BothThumbnailStatesShowTheirTextsColoursAndButton) {
    const struct {
        bool disabled;
        const char* pill;
        QColor pillColor;
        const char* card;
        const char* firstRow;
        QColor rowColor;
        const char* button;
        bool buttonEnabled;
    } cases[] = {
        {true, "Instant mode on", PebbloraPalette::teal(), "Screenshot delay is off",
         "Instant screenshots are on", PebbloraPalette::secondaryText(), "Instant Mode On", false},
        {false, "Instant mode off", PebbloraPalette::amber(), "Turn off screenshot delay",
         "Turn on instant screenshots", PebbloraPalette::primaryText(), "Make Instant", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pill);
        WelcomeWindow window(snapshotOf(QStringLiteral("/home/u/Shots/"), c.disabled));
        const auto* pill = child<PebbloraLabel>(&window, "instantPill");
        EXPECT_EQ(pill->text(), QString::fromUtf8(c.pill));
        EXPECT_TRUE(sameColor(pill->textColor(), c.pillColor));
        // The same in both states, so the table has no column for it.
        EXPECT_EQ(child<PebbloraLabel>(&window, "readyPill")->text(),
                  QStringLiteral("Ready for screenshots"));
        EXPECT_EQ(cardDetail(window, "instantCard"), QString::fromUtf8(c.card));
        // Rebuilt from red, green and blue alone, which drops the alpha, so a translucent border
        // still matches the pill's solid colour.
        const QColor border = child<PaletteView>(&window, "instantCard")->borderColor();
        EXPECT_TRUE(sameColor(QColor(border.red(), border.green(), border.blue()), c.pillColor));
        EXPECT_EQ(checklistText(window, 0)->text(), QString::fromUtf8(c.firstRow));
        EXPECT_TRUE(sameColor(checklistText(window, 0)->textColor(), c.rowColor));
        const auto* button = child<QPushButton>(&window, "instantButton");
        EXPECT_EQ(button->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(button->isEnabled(), c.buttonEnabled);
    }
}

TEST(WelcomeWindow, TheFolderIsNamedOrShownByItsPath) {
    // The first folder shows that the trailing slash is dropped and the last part serves as the
    // name. The root has no last part, so the card says "Selected" while the checklist and the
    // label show the path "/".
    const struct {
        const char* folder;
        const char* card;
        const char* checklist;
        const char* label;
        const char* path;
    } cases[] = {
        {"/home/u/Pictures/Shots/", "Shots", "Screenshot folder selected - Shots", "Shots",
         "/home/u/Pictures/Shots"},
        {"/", "Selected", "Screenshot folder selected - /", "/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        WelcomeWindow window(snapshotOf(QString::fromUtf8(c.folder)));
        EXPECT_EQ(cardDetail(window, "folderCard"), QString::fromUtf8(c.card));
        EXPECT_EQ(checklistText(window, 1)->text(), QString::fromUtf8(c.checklist));
        const auto* label = child<PebbloraLabel>(&window, "folderLabel");
        EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
        // The label has room for the name only; the full path is kept in its tooltip.
        EXPECT_EQ(label->toolTip(), QString::fromUtf8(c.path));
        EXPECT_EQ(child<PebbloraLabel>(&window, "folderPath")->text(), QString::fromUtf8(c.path));
    }
}

TEST(WelcomeWindow, EachMenuListsItsTitlesAndPreselectsTheSnapshot) {
    // All three values stand away from the first item, at 3, 2 and 3, so a menu that ignored the
    // snapshot and stayed at index 0 would be noticed.
    WelcomeSnapshot snapshot = snapshotOf(QStringLiteral("/home/u/Shots/"));
    snapshot.copyBehavior = CopyBehavior::imageAndFile;
    snapshot.trayDuration = TrayDuration::untilDismissed;
    snapshot.trayPosition = TrayPosition::topLeft;
    WelcomeWindow window(snapshot);
    const struct {
        const char* menu;
        QStringList titles;
        int selected;
    } cases[] = {
        {"autoCopyMenu",
         {QStringLiteral("Do nothing"), QStringLiteral("Copy picture"), QStringLiteral("Copy file"),
          QStringLiteral("Copy picture + file")},
         3},
        {"trayDurationMenu",
         {QStringLiteral("15 seconds"), QStringLiteral("60 seconds"),
          QStringLiteral("Until dismissed")},
         2},
        {"trayPositionMenu",
         {QStringLiteral("Bottom-right"), QStringLiteral("Top-right"),
          QStringLiteral("Bottom-left"), QStringLiteral("Top-left")},
         3},
    };
    for (const auto& c : cases) {
        const auto* menu = child<QComboBox>(&window, c.menu);
        QStringList titles;
        for (int i = 0; i < menu->count(); ++i) titles << menu->itemText(i);
        // Comparing whole lists also catches a missing, extra or reordered title, which would
        // shift what an index means.
        EXPECT_EQ(titles, c.titles) << c.menu;
        EXPECT_EQ(menu->currentIndex(), c.selected) << c.menu;
    }
}

TEST(WelcomeWindow, TheSnapshotReadsTheStoredSettingsWithUnknownValuesAsTheFirstItem) {
    const host::Preferences store = host::Preferences::standard();
    // Stored words are matched exactly, capitals included, so "TopLeft" is not a known position.
    // The fallback is the default of each setting, which for the duration is index 1 and not the
    // first item.
    const struct {
        const char* copy;
        const char* duration;
        const char* position;
        int copyIndex, durationIndex, positionIndex;
    } cases[] = {
        {"file", "fifteenSeconds", "topRight", 2, 0, 1},
        {"Image", "15", "TopLeft", 0, 1, 0},  // unknown: the defaults, which are Do nothing,
                                              // 60 seconds and Bottom-right
    };
    for (const auto& c : cases) {
        // The second round overwrites the first round's values. Its expected 0, 1, 0 differ from
        // 2, 0, 1 in each column, so a value left over from the first round would show.
        ASSERT_TRUE(store.setString(QStringLiteral("copyBehavior"), QString::fromUtf8(c.copy)));
        ASSERT_TRUE(store.setString(QStringLiteral("trayDuration"), QString::fromUtf8(c.duration)));
        ASSERT_TRUE(store.setString(QStringLiteral("trayPosition"), QString::fromUtf8(c.position)));
        // The folder is passed in; the three settings come from the store, which is why they are
        // written first.
        WelcomeWindow window(WelcomeSnapshot::read(QUrl::fromLocalFile(QStringLiteral("/tmp/"))));
        EXPECT_EQ(child<QComboBox>(&window, "autoCopyMenu")->currentIndex(), c.copyIndex) << c.copy;
        EXPECT_EQ(child<QComboBox>(&window, "trayDurationMenu")->currentIndex(), c.durationIndex);
        EXPECT_EQ(child<QComboBox>(&window, "trayPositionMenu")->currentIndex(), c.positionIndex);
    }
}

namespace {

// The permissions card is 112 high, or as tall as the Shell extension's step needs.
void expectPiecesWholeAndInOrder(const WelcomeWindow& window, bool shellExtensionStep = false) {
    // Measured against the content and not the window, because on a low screen the window is
    // shorter than what it scrolls.
    const QWidget* content = window.contentView();
    const QRect bounds = content->rect();
    // Direct children only: they share the content's coordinates and must not overlap, whereas the
    // parts inside a card lie within it and use the card's coordinates.
    QList<QWidget*> pieces = content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Keeps the loops below from passing on an empty or half-built window. A failure here ends the
    // helper, not the test that called it.
    ASSERT_GE(pieces.size(), 28);
    for (const QWidget* piece : pieces) {
        EXPECT_TRUE(bounds.contains(piece->geometry()))
            << piece->objectName().toStdString() << " clipped by the window";
        if (const auto* label = qobject_cast<const QLabel*>(piece); label && label->wordWrap()) {
            // A wrapped label needs the height its text takes at the width it actually got; with
            // less, the last line would be cut.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->text().toStdString();
        }
        // A label that neither wraps nor elides has to be as wide as its text. Eliding labels are
        // left out, since they shorten their text by design.
        if (const auto* label = qobject_cast<const PebbloraLabel*>(piece);
            label && label->elideMode() == Qt::ElideNone && !label->wordWrap()) {
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << "cut: " << label->text().toStdString();
        }
    }
    // Pieces sharing a stretch of the window never overlap.
    for (const QWidget* a : pieces)
        for (const QWidget* b : pieces)
            if (a != b) {
                // Rectangles that merely touch do not intersect, so pieces may stand edge to edge.
                // Each pair is checked in both directions, and a real overlap is therefore
                // reported twice.
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " overlaps "
                    << b->objectName().toStdString();
            }
    // Top to bottom in the listed order.
    const char* order[] = {"instantPill", "instantCard",      "privacyNote",        "checklist",
                           "permissions", "startAtLogin",     "changeFolderButton", "autoCopyMenu",
                           "helpText",    "trayDurationMenu", "trayPositionMenu",   "folderPath",
                           "doneButton"};
    // Starts at 1 because each piece is compared with the one before it. bottom() is the last row
    // inside a piece, so "less than" also accepts a piece that begins on the very next row.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(child<QWidget>(content, order[i - 1])->geometry().bottom(),
                  child<QWidget>(content, order[i])->geometry().top())
            << order[i - 1] << " / " << order[i];
    EXPECT_EQ(content->height(), 886);
    // bottom() is one less than top plus height, hence the + 1: the button's lower edge lies at
    // 864, which leaves 22 below it.
    EXPECT_EQ(child<QWidget>(content, "doneButton")->geometry().bottom() + 1, 886 - 22);
    // Taken from the content's own width, because a scroll bar can make that narrower than the
    // window. At the full 620, the card is 564 wide.
    EXPECT_EQ(child<QWidget>(content, "checklist")->size(), QSize(content->width() - 56, 156));
    const QWidget* permissions = child<QWidget>(content, "permissions");
    EXPECT_EQ(permissions->width(), content->width() - 56);
    if (shellExtensionStep)
        EXPECT_GE(permissions->height(), 112);
    else
        EXPECT_EQ(permissions->height(), 112);
    // The permissions body ends at least 14 above its card's bottom.
    const auto* body = child<PermissionsCard>(content, "permissions")->body();
    // For a card 112 high, the body has to end at 98 or above.
    EXPECT_LE(body->geometry().bottom() + 1, permissions->height() - 14);
}

}  // namespace

TEST(WelcomeWindow, EveryPieceFitsTheWindowWholeAndInOrder) {
    // A long folder name and a snapshot with every text at its longest.
    WelcomeWindow window(snapshotOf(
        QStringLiteral("/home/u/a folder with a rather long name for screenshots taken at work/"),
        false));
    window.show();
    // The full width: nothing is taken by a scroll bar here.
    EXPECT_EQ(window.contentView()->width(), 620);
    expectPiecesWholeAndInOrder(window);
}

TEST(WelcomeWindow, WithALargeDesktopFontTheGapsGiveAndNothingOverlaps) {
    // Buttons, menus and the check box follow the desktop font; at this size they are much
    // taller than the labels beside them.
    const QFont desktop = QApplication::font();
    // A copy, so the family and style stay the desktop's and only the size changes.
    QFont large = desktop;
    large.setPointSize(17);
    // The font belongs to the whole application, so it is set before the window is built and has
    // to be put back for the tests that follow.
    QApplication::setFont(large);
    {
        // Lives in a block of its own, so the window is destroyed before the old font returns.
        WelcomeWindow window(snapshotOf(
            QStringLiteral(
                "/home/u/a folder with a rather long name for screenshots taken at work/"),
            false));
        window.show();
        expectPiecesWholeAndInOrder(window);
    }
    // Reached even when the helper stops at a failed ASSERT, since that returns only from the
    // helper.
    QApplication::setFont(desktop);
}

TEST(WelcomeWindow, WhereGnomeShellNeedsOurExtensionThePermissionsCardSaysHowToTurnItOn) {
    WelcomeSnapshot snapshot = snapshotOf(
        QStringLiteral("/home/u/a folder with a rather long name for screenshots taken at work/"),
        false);
    // The flag adds a step to the permissions text, which may make the card taller.
    snapshot.shellExtensionNeeded = true;
    WelcomeWindow window(snapshot);
    window.show();
    EXPECT_TRUE(
        child<PermissionsCard>(window.contentView(), "permissions")
            ->body()
            ->text()
            .contains(QStringLiteral(
                "turn on \u201cPebblora Focused Window\u201d in Extensions and log in again")));
    // The true relaxes the card's height from exactly 112 to at least 112; the content's total
    // height is still expected to be 886, so other gaps have to give.
    expectPiecesWholeAndInOrder(window, true);
}

TEST(WelcomeWindow, OnALowScreenTheWholeFrameStaysOnItAndTheContentScrolls) {
    WelcomeWindow window(snapshotOf(
        QStringLiteral("/home/u/a folder with a rather long name for screenshots taken at work/"),
        false));
    // 1366x768 less a 30-pixel panel, under a 28-pixel title bar.
    const QRect area(0, 0, 1366, 738);
    const QMargins frame(1, 28, 1, 1);
    // The area and the frame are passed in, so the result does not depend on the screen the test
    // runs on.
    window.centreOn(area, frame);
    ASSERT_TRUE(widget_testing::showActive(&window));
    // geometry() leaves the frame out, so the margins are added to check the title bar and borders
    // too.
    EXPECT_TRUE(area.contains(window.geometry().marginsAdded(frame)));
    EXPECT_EQ(window.width(), 620) << "the width is kept";
    // The frame takes 28 above and 1 below, which leaves 709 for the window.
    EXPECT_EQ(window.height(), 738 - 29);
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "still not resizable";

    // The content keeps its height and scrolls; the pieces fit beside the scroll bar.
    auto* scroll = child<QScrollArea>(&window, "welcomeScroll");
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    // The scroll range is whatever part of the content does not fit: with a viewport the full 709
    // high, that is 177.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 886 - scroll->viewport()->height());
    // The same rules hold as on a tall screen, since the layout is that of the content and not of
    // the part in view.
    expectPiecesWholeAndInOrder(window);

    // Tab reaches "Done" at the bottom and brings it into view; Escape is Done too.
    QWidget* done = child<QPushButton>(&window, "doneButton");
    // At the start no widget may have the focus, and then the window itself gets the key. The
    // limit of 40 ends the loop if Tab never reaches the button.
    for (int i = 0; i < 40 && QApplication::focusWidget() != done; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), done);
    // The button's rectangle in the viewport's coordinates; being contained there means it is in
    // view as a whole, not just in part.
    const QRect shown(done->mapTo(scroll->viewport(), QPoint()), done->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
    QSignalSpy doneClicked(&window, &WelcomeWindow::doneClicked);
    // Sent to a closed menu, which must let the key through to the window.
    QTest::keyClick(child<QComboBox>(&window, "autoCopyMenu"), Qt::Key_Escape);
    EXPECT_EQ(doneClicked.count(), 1);
}
