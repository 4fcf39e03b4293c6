/*
 * Checks the screenshot tray from its pure layout arithmetic up to real mouse and keyboard input.
 * The layout tests call static functions with fixed rectangles. The fixture-based tests write a
 * picture to a temporary folder, add it to a controller, and then act on the row either through
 * handle() or through the row's own widgets. Results are read back from the panel, the rows, the
 * folder on disk and a list of strings that the controller's callbacks append to. Settings are
 * global, so they must be set before the screenshot they should affect is added. Timed behaviour
 * needs the event loop to run, which the tests do by waiting or by processing events.
 */
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include "core/FileUrl.h"
#include "core/PebbloraSettings.h"
#include "style/PaletteView.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "tray/FilenameTextField.h"
#include "tray/FloatingTrayPanel.h"
#include "tray/ScreenshotRowView.h"
#include "tray/TrayController.h"

using namespace std::chrono_literals;
using testing_support::makeTempDir;
using testing_support::waitUntil;
using widget_testing::writePicture;

// The heights follow from rows of 72, an inset of 8 above and below, and a gap of 6 between rows:
// three rows give 16 + 3 * 72 + 2 * 6 = 244. With no rows only the two insets remain.
TEST(TrayLayout, PanelHeightForRowCounts) {
    EXPECT_EQ(TrayController::panelHeight(0), 16);
    EXPECT_EQ(TrayController::panelHeight(1), 88);
    EXPECT_EQ(TrayController::panelHeight(2), 166);
    EXPECT_EQ(TrayController::panelHeight(3), 244);
}

TEST(TrayLayout, CornersAndClampingInQtCoordinates) {
    // A 1920 x 1080 screen with a 32-pixel top bar: the visible area starts at y 32.
    const QRect visible(0, 32, 1920, 1048);
    // The same value is passed for every case, also for areas that end at 1070, 1076 or 1040. The
    // expected frames are measured from the edges of the area itself.
    const int bottom = 1080;
    struct Case {
        QRect area;
        int rows;
        TrayPosition position;
        QRect frame;
    };
    // The panel is 620 wide and keeps 44 from the area's edges, so a right corner starts 664
    // before the right edge: 1920 - 664 = 1256. The limit of 708 is 44 + 620 + 44. At a width of
    // 700 the right-hand formula would give x 36, less than the left margin, so 44 wins. In the
    // low area, 900 + 170 - 44 - 88 = 938 wins over the top position 944. At a height of 176 both
    // formulas give 944.
    const Case cases[] = {
        {visible, 1, TrayPosition::bottomRight, QRect(1920 - 664, 1080 - 44 - 88, 620, 88)},
        {visible, 2, TrayPosition::bottomRight, QRect(1256, 1080 - 44 - 166, 620, 166)},
        {visible, 3, TrayPosition::topRight, QRect(1256, 32 + 44, 620, 244)},
        {visible, 1, TrayPosition::bottomLeft, QRect(44, 948, 620, 88)},
        {visible, 2, TrayPosition::topLeft, QRect(44, 76, 620, 166)},
        // Narrower than 708: 44 from the left whatever the corner.
        {QRect(0, 32, 700, 1048), 1, TrayPosition::bottomRight, QRect(44, 948, 620, 88)},
        {QRect(0, 32, 700, 1048), 1, TrayPosition::topRight, QRect(44, 76, 620, 88)},
        // Lower than h + 88: 44 from the bottom whatever the corner.
        {QRect(0, 900, 1920, 170), 1, TrayPosition::topLeft, QRect(44, 938, 620, 88)},
        // Exactly h + 88 high still fits the top corner.
        {QRect(0, 900, 1920, 176), 1, TrayPosition::topLeft, QRect(44, 944, 620, 88)},
        {QRect(0, 900, 1920, 170), 1, TrayPosition::topRight, QRect(1256, 1070 - 44 - 88, 620, 88)},
        // An area that does not start at the screen's corner (a left dock, a bottom panel).
        {QRect(64, 0, 1856, 1040), 1, TrayPosition::bottomLeft,
         QRect(108, 1040 - 44 - 88, 620, 88)},
    };
    // The position and row count are printed on failure because a mismatch in a loop would
    // otherwise not tell which case it was.
    for (const Case& c : cases)
        EXPECT_EQ(TrayController::panelFrame(c.area, bottom, c.rows, c.position), c.frame)
            << rawValue(c.position).toStdString() << " " << c.rows;
}

TEST(TrayLayout, DismissalDelays) {
    EXPECT_EQ(TrayController::dismissalDelay(TrayDuration::fifteenSeconds),
              std::chrono::milliseconds(15000));
    EXPECT_EQ(TrayController::dismissalDelay(TrayDuration::sixtySeconds),
              std::chrono::milliseconds(60000));
    // No value means that no countdown is wanted, which is different from a delay of zero.
    EXPECT_EQ(TrayController::dismissalDelay(TrayDuration::untilDismissed), std::nullopt);
}

namespace {

// Gives each test a tray with known settings, an own folder and a log of the callbacks. The log
// keeps the order of the calls, so comparing the whole list also proves that nothing extra was
// reported.
struct Tray : ::testing::Test {
    void SetUp() override {
        // Settings outlive a single test, and others here change them, so both are put back before
        // any screenshot is added.
        PebbloraSettings::setTrayPosition(TrayPosition::bottomRight);
        PebbloraSettings::setTrayDuration(TrayDuration::untilDismissed);
        folder = makeTempDir(QStringLiteral("shots"));
        tray.onRenamed = [this](const QUrl& u) { events << QStringLiteral("renamed ") + name(u); };
        tray.onRenameUndoable = [this](const QUrl& a, const QUrl& b) {
            events << QStringLiteral("rename undoable ") + name(a) + QStringLiteral(" ") + name(b);
        };
        // Only the original name is logged; the second URL is left out of the entry.
        tray.onTrashUndoable = [this](const QUrl& a, const QUrl&) {
            events << QStringLiteral("trash undoable ") + name(a);
        };
        tray.onUndoPerformed = [this](const UndoableAction&, const QUrl& u) {
            events << QStringLiteral("undo performed ") + name(u);
        };
    }

    static QString name(const QUrl& u) { return FileUrl::lastPathComponent(u); }

    // The file has to exist for real, since copying, renaming and trashing are checked against the
    // disk. The returned id is the handle for all later lookups of the row.
    QUuid add(const QString& fileName) {
        const QUrl u = writePicture(folder, fileName);
        return tray.addScreenshot(u, fileName);
    }

    // Expected frames are worked out from the screen the test runs on, so they hold for whatever
    // size the platform reports.
    QRect visible() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Members are built in this order and destroyed in reverse, so the fake workspace is in place
    // before the controller exists and stays until after it is gone.
    testing_support::ScopedFakeWorkspace workspace;
    QString folder;
    TrayController tray;
    QStringList events;
};

}  // namespace

TEST_F(Tray, FirstScreenshotCreatesThePanelInTheBottomRightCorner) {
    // The panel is created lazily: before the first screenshot there is none, so callers must
    // expect a null pointer.
    EXPECT_EQ(tray.panel(), nullptr);
    const QUuid id = add(QStringLiteral("a.png"));
    ASSERT_NE(tray.panel(), nullptr);
    EXPECT_TRUE(tray.panel()->isVisible());
    const QRect v = visible();
    EXPECT_EQ(tray.panel()->geometry(),
              QRect(v.x() + v.width() - 44 - 620, v.y() + v.height() - 44 - 88, 620, 88));
    EXPECT_EQ(tray.row(id)->freshnessLabel()->text(), QStringLiteral("NEW"));
    EXPECT_TRUE(tray.panel()->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(tray.panel()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(tray.panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Showing the panel must not take the activation from the window the user works in, yet the
    // panel must still accept focus, or nobody could type in a filename field. Hence the attribute
    // is wanted and this flag is not.
    EXPECT_FALSE(tray.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(tray.panel()->testAttribute(Qt::WA_ShowWithoutActivating));
    auto* content = qobject_cast<PaletteView*>(tray.panel()->contentView());
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(widget_testing::sameColor(content->fillColor(), PebbloraPalette::tray()));
    EXPECT_EQ(content->cornerRadius(), 14);
    EXPECT_EQ(content->borderWidth(), 1);
    // The row sits 8 inside the panel and spans it.
    QCoreApplication::processEvents();
    // The events processed just before let the pending layout take effect. The width is 620 - 2 *
    // 8 = 604 and the height 88 - 2 * 8 = 72.
    EXPECT_EQ(tray.row(id)->geometry(), QRect(8, 8, 604, 72));
}

TEST_F(Tray, NewestOnTopAtMostThreeAndTheBottomEdgeStays) {
    const QUuid first = add(QStringLiteral("a.png"));
    // In a bottom corner the panel grows upwards: a second row adds 72 + 6 = 78 to the height, and
    // the top edge moves up by the same amount.
    const int bottomEdge = tray.panel()->geometry().bottom();
    const QUuid second = add(QStringLiteral("b.png"));
    EXPECT_EQ(tray.panel()->height(), 166);
    EXPECT_EQ(tray.panel()->geometry().bottom(), bottomEdge);
    EXPECT_EQ(tray.row(second)->freshnessLabel()->text(), QStringLiteral("NEW"));
    EXPECT_EQ(tray.row(first)->freshnessLabel()->text(), QStringLiteral("EARLIER"));
    const QUuid third = add(QStringLiteral("c.png"));
    EXPECT_EQ(tray.panel()->height(), 244);
    const QUuid fourth = add(QStringLiteral("d.png"));
    EXPECT_EQ(tray.panel()->height(), 244);
    // The order is newest first. The fourth arrival pushes out the oldest row, after which its id
    // and its file are both unknown to the lookups.
    EXPECT_EQ(tray.rowOrder(), (QList<QUuid>{fourth, third, second}));
    EXPECT_EQ(tray.row(first), nullptr);
    EXPECT_EQ(tray.fileURL(first), std::nullopt);
    EXPECT_FALSE(tray.containsScreenshot(QUrl::fromLocalFile(folder + QStringLiteral("/a.png"))));
    // The extra "./" shows that files are matched by normalised path and not by comparing the URL
    // text.
    EXPECT_TRUE(tray.containsScreenshot(QUrl::fromLocalFile(folder + QStringLiteral("/./d.png"))));

    // In the layout the newest row is on top.
    QCoreApplication::processEvents();
    EXPECT_LT(tray.row(fourth)->y(), tray.row(third)->y());
    EXPECT_LT(tray.row(third)->y(), tray.row(second)->y());
}

TEST_F(Tray, TopCornerKeepsTheTopEdgeAndAPositionChangeMovesThePanel) {
    PebbloraSettings::setTrayPosition(TrayPosition::topLeft);
    add(QStringLiteral("a.png"));
    const QRect v = visible();
    EXPECT_EQ(tray.panel()->geometry().topLeft(), QPoint(v.x() + 44, v.y() + 44));
    add(QStringLiteral("b.png"));
    EXPECT_EQ(tray.panel()->geometry(), QRect(v.x() + 44, v.y() + 44, 620, 166));

    PebbloraSettings::setTrayPosition(TrayPosition::bottomRight);
    // The layout is asked for explicitly after the setting has changed. Both rows are kept, so the
    // height stays 166 while the corner changes.
    tray.layoutPanel();
    EXPECT_EQ(tray.panel()->geometry(),
              QRect(v.x() + v.width() - 664, v.y() + v.height() - 44 - 166, 620, 166));
}

TEST_F(Tray, ClosingRowsShrinksAndHidesThePanel) {
    const QUuid a = add(QStringLiteral("a.png"));
    const QUuid b = add(QStringLiteral("b.png"));
    const QUuid c = add(QStringLiteral("c.png"));
    // Removing a row in the middle leaves the newest one in place, so the NEW mark does not move.
    // It passes on only when the top row itself goes, as with the click below.
    tray.handle(ScreenshotRowAction::close(b));
    EXPECT_EQ(tray.rowOrder(), (QList<QUuid>{c, a}));
    EXPECT_EQ(tray.panel()->height(), 166);
    EXPECT_EQ(tray.row(c)->freshnessLabel()->text(), QStringLiteral("NEW"));

    tray.row(c)->dismissButton()->click();  // from the row's own button
    EXPECT_EQ(tray.row(a)->freshnessLabel()->text(), QStringLiteral("NEW"));
    EXPECT_EQ(tray.panel()->height(), 88);
    tray.removeRow(a);
    EXPECT_FALSE(tray.panel()->isVisible());
    tray.removeRow(a);  // no such row any more: nothing

    // The emptied panel is hidden and not destroyed. The next screenshot must bring back the same
    // object at the height for one row.
    FloatingTrayPanel* panel = tray.panel();
    const QUuid d = add(QStringLiteral("d.png"));
    EXPECT_EQ(tray.panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->height(), 88);
    EXPECT_EQ(tray.rowOrder(), QList<QUuid>{d});
    // Closing a row leaves its file alone, so none of the logged callbacks may have been called.
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Tray, ArrivalSlidesInFromTheRightAndFadesIn) {
    const QUuid id = add(QStringLiteral("a.png"));
    ScreenshotRowView* row = tray.row(id);
    // Read before the event loop runs again, so the animation has not advanced yet. The offset is
    // 18 * (1 - progress): 18 at the start, 9 halfway and 0 at the end.
    EXPECT_EQ(row->arrivalProgress(), 0.0);
    EXPECT_EQ(row->arrivalOffset(), 18);
    EXPECT_TRUE(waitUntil([&] { return row->arrivalProgress() == 1.0; }, 2s));
    EXPECT_EQ(row->arrivalOffset(), 0);
    EXPECT_EQ(row->surface()->geometry(), row->rect());

    // Halfway the whole row is drawn 9 to the right: a strip of tray shows on its left, and
    // its right end reaches over the inset to the panel's edge instead of being cut off.
    row->setArrivalProgress(0.5);
    EXPECT_EQ(row->arrivalOffset(), 9);
    const QImage look = tray.panel()->contentView()->grab().toImage();
    const QColor trayFill = PebbloraPalette::tray();
    // The row spans x 8 to 612 at rest and 17 to 621 when shifted by 9. So x 12 shows bare tray on
    // the left, while x 616, normally in the right inset, is covered by the row. The y of 44 is
    // the middle of the 88 high panel.
    EXPECT_TRUE(widget_testing::sameColor(look.pixelColor(12, 44), trayFill));
    EXPECT_FALSE(widget_testing::sameColor(look.pixelColor(616, 44), trayFill))
        << look.pixelColor(616, 44).name().toStdString();
    row->setArrivalProgress(1.0);
    EXPECT_TRUE(widget_testing::sameColor(
        tray.panel()->contentView()->grab().toImage().pixelColor(616, 44), trayFill));
}

TEST_F(Tray, DismissalPerDuration) {
    // Replaces the real delays of 15 and 60 seconds with short ones while keeping their order, so
    // the test still tells the durations apart.
    tray.dismissalDelayFor = [](TrayDuration d) -> std::optional<std::chrono::milliseconds> {
        if (d == TrayDuration::untilDismissed) return std::nullopt;
        return d == TrayDuration::fifteenSeconds ? 150ms : 600ms;
    };
    PebbloraSettings::setTrayDuration(TrayDuration::untilDismissed);
    const QUuid kept = add(QStringLiteral("kept.png"));
    EXPECT_FALSE(tray.hasPendingDismissal(kept));

    // The duration in force when a screenshot is added decides its countdown, so the setting is
    // switched before each of the following additions.
    PebbloraSettings::setTrayDuration(TrayDuration::sixtySeconds);
    const QUuid slow = add(QStringLiteral("slow.png"));
    PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
    const QUuid fast = add(QStringLiteral("fast.png"));
    // Typing in the row does not hold the countdown back.
    tray.row(fast)->filenameField()->setText(QStringLiteral("typing"));
    EXPECT_TRUE(tray.hasPendingDismissal(fast));

    ASSERT_TRUE(waitUntil([&] { return tray.row(fast) == nullptr; }, 3s));
    // The rows count down separately: the one due after 150 ms is gone while the one due after 600
    // ms is still there.
    EXPECT_NE(tray.row(slow), nullptr);
    // A later change of the setting leaves rows already shown alone.
    PebbloraSettings::setTrayDuration(TrayDuration::untilDismissed);
    ASSERT_TRUE(waitUntil([&] { return tray.row(slow) == nullptr; }, 3s));
    EXPECT_EQ(tray.rowOrder(), QList<QUuid>{kept});
    EXPECT_EQ(tray.panel()->height(), 88);
    EXPECT_FALSE(tray.hasPendingDismissal(fast));
}

// A row pushed out by a fourth screenshot keeps its countdown running. When that runs out, the id
// matches no row any more, and the three rows left must stay as they are.
TEST_F(Tray, ATrimmedRowsLateDismissalChangesNothing) {
    tray.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
        return 300ms;
    };
    PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
    const QUuid oldest = add(QStringLiteral("a.png"));
    // Only the oldest row gets a countdown. The later ones get none, so any row missing at the end
    // would be the work of the late dismissal.
    tray.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
        return std::nullopt;
    };
    const QUuid b = add(QStringLiteral("b.png"));
    const QUuid c = add(QStringLiteral("c.png"));
    const QUuid d = add(QStringLiteral("d.png"));
    EXPECT_EQ(tray.row(oldest), nullptr);
    // The row is already gone here, but its dismissal is still pending. Waiting for this to turn
    // false proves that the countdown really ran out before the rows are checked.
    EXPECT_TRUE(tray.hasPendingDismissal(oldest));
    EXPECT_TRUE(waitUntil([&] { return !tray.hasPendingDismissal(oldest); }, 3s));
    EXPECT_EQ(tray.rowOrder(), (QList<QUuid>{d, c, b}));
    EXPECT_EQ(tray.panel()->height(), 244);
}

TEST_F(Tray, CopyCopiesPictureAndFileWhateverTheSetting) {
    PebbloraSettings::setCopyBehavior(CopyBehavior::none);
    const QUuid id = add(QStringLiteral("a.png"));
    // Emptied first, so that whatever is found afterwards must come from the row's copy action.
    QGuiApplication::clipboard()->clear();
    tray.handle(ScreenshotRowAction::copy(id));
    EXPECT_EQ(tray.row(id)->statusLabel()->text(), QStringLiteral("Copied"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/a.png"))});

    // A file that is gone copies nothing.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/a.png")));
    tray.handle(ScreenshotRowAction::copy(id));
    EXPECT_EQ(tray.row(id)->statusLabel()->text(), QStringLiteral("Could not copy"));
}

TEST_F(Tray, RenamesReachTheCallbacksAndTheLookups) {
    const QUuid id = add(QStringLiteral("chrome-screen-20240315-142530.png"));
    // With true as the last argument the suggestion is applied to the file at once. Two callbacks
    // follow in a fixed order: first the new name, then the old and new pair needed for an undo.
    tray.updateSuggestion(id, QStringLiteral("chrome-revenue.png"), true);
    EXPECT_EQ(
        events,
        (QStringList{QStringLiteral("renamed chrome-revenue.png"),
                     QStringLiteral(
                         "rename undoable chrome-screen-20240315-142530.png chrome-revenue.png")}));
    EXPECT_EQ(tray.fileURL(id),
              QUrl::fromLocalFile(folder + QStringLiteral("/chrome-revenue.png")));
    EXPECT_TRUE(tray.containsScreenshot(
        QUrl::fromLocalFile(folder + QStringLiteral("/chrome-revenue.png"))));
    EXPECT_FALSE(tray.containsScreenshot(
        QUrl::fromLocalFile(folder + QStringLiteral("/chrome-screen-20240315-142530.png"))));

    // `rename` applies what stands in the field.
    events.clear();
    // The typed text is cleaned up before it is used: "Board Deck" becomes "board-deck.png", in
    // lower case, with a hyphen for the space and with the extension put back.
    tray.row(id)->filenameField()->setText(QStringLiteral("Board Deck"));
    tray.handle(ScreenshotRowAction::rename(id));
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("renamed board-deck.png"),
                           QStringLiteral("rename undoable chrome-revenue.png board-deck.png")}));

    // `renamed` is reported without looking the row up.
    events.clear();
    // Neither the id nor the two files exist, so the events can come only from the result carried
    // by the action itself.
    tray.handle(ScreenshotRowAction::renamed(
        QUuid::createUuid(), RenameResult{QUrl::fromLocalFile(QStringLiteral("/x/old.png")),
                                          QUrl::fromLocalFile(QStringLiteral("/x/new.png"))}));
    EXPECT_EQ(events, (QStringList{QStringLiteral("renamed new.png"),
                                   QStringLiteral("rename undoable old.png new.png")}));

    tray.markNaming(id);
    EXPECT_EQ(tray.row(id)->statusLabel()->text(), QStringLiteral("Reading screen text..."));
}

TEST_F(Tray, UndoFromTheRowIsReported) {
    const QUuid id = add(QStringLiteral("a.png"));
    tray.updateSuggestion(id, QStringLiteral("b.png"), true);
    events.clear();
    // The undo reports the URL the file has gone back to, here a.png. The button then hides, as
    // the action has been used up.
    tray.row(id)->undoButton()->click();
    EXPECT_EQ(events, QStringList{QStringLiteral("undo performed a.png")});
    EXPECT_TRUE(tray.row(id)->undoButton()->isHidden());
    EXPECT_EQ(tray.fileURL(id), QUrl::fromLocalFile(folder + QStringLiteral("/a.png")));

    // A failed undo reports nothing.
    events.clear();
    // The row is known but neither of the two files exists, so the undo fails on disk. The failure
    // is shown in the row's status and not sent to the callback.
    tray.handle(ScreenshotRowAction::undo(
        id, UndoableAction::rename(QUrl::fromLocalFile(folder + QStringLiteral("/z.png")),
                                   QUrl::fromLocalFile(folder + QStringLiteral("/y.png")))));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(tray.row(id)->statusLabel()->text(), QStringLiteral("Could not undo"));
}

TEST_F(Tray, TrashRemovesTheRowOnlyWhenItWorked) {
    const QUuid kept = add(QStringLiteral("kept.png"));
    const QUuid id = add(QStringLiteral("a.png"));
    tray.handle(ScreenshotRowAction::trash(id));
    EXPECT_EQ(events, QStringList{QStringLiteral("trash undoable a.png")});
    EXPECT_EQ(tray.row(id), nullptr);
    // The remaining row becomes the newest one once the top row has been trashed.
    EXPECT_EQ(tray.row(kept)->freshnessLabel()->text(), QStringLiteral("NEW"));

    events.clear();
    // With its file deleted the picture cannot be moved to the trash. The row has to stay, as it
    // is the only place where the failure is shown.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/kept.png")));
    tray.handle(ScreenshotRowAction::trash(kept));
    EXPECT_TRUE(events.isEmpty());
    ASSERT_NE(tray.row(kept), nullptr);
    EXPECT_EQ(tray.row(kept)->statusLabel()->text(), QStringLiteral("Trash failed"));
}

TEST_F(Tray, RevealAsksTheWorkspaceAndUnknownIdsDoNothing) {
    const QUuid id = add(QStringLiteral("a.png"));
    tray.handle(ScreenshotRowAction::reveal(id));
    EXPECT_EQ(workspace->revealed,
              QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/a.png"))});

    // Actions can arrive for a row that has just gone, so each of these must be ignored quietly.
    // The counts below still include the one reveal done for the known row.
    const QUuid unknown = QUuid::createUuid();
    for (const ScreenshotRowAction& action :
         {ScreenshotRowAction::copy(unknown), ScreenshotRowAction::rename(unknown),
          ScreenshotRowAction::reveal(unknown), ScreenshotRowAction::trash(unknown),
          ScreenshotRowAction::close(unknown),
          ScreenshotRowAction::undo(unknown, UndoableAction::rename(QUrl(), QUrl()))})
        tray.handle(action);
    tray.updateSuggestion(unknown, QStringLiteral("x.png"), true);
    tray.markNaming(unknown);
    EXPECT_EQ(tray.fileURL(unknown), std::nullopt);
    EXPECT_EQ(workspace->revealed.size(), 1);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(tray.rowOrder(), QList<QUuid>{id});
}

// Return applies the name, and the removal afterwards makes the field lose focus, which is a
// second chance to apply it. Exactly one pair of events may come out of the two.
TEST_F(Tray, ReturnInARowsFieldReportsOneRename) {
    const QUuid id = add(QStringLiteral("a.png"));
    ScreenshotRowView* row = tray.row(id);
    // A widget gets keyboard focus only in an active window, and the panel does not activate
    // itself when shown, so the test has to do it and wait.
    tray.panel()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tray.panel()));
    row->filenameField()->setFocus();
    row->filenameField()->selectAll();
    QTest::keyClicks(row->filenameField(), QStringLiteral("Weekly Notes"));
    QTest::keyClick(row->filenameField(), Qt::Key_Return);
    tray.removeRow(id);  // the field loses focus on the way out
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (QStringList{QStringLiteral("renamed weekly-notes.png"),
                                   QStringLiteral("rename undoable a.png weekly-notes.png")}));
}

// When a focused widget goes away, Qt may pass the focus to the next one in the chain. Here that
// could be another row's field, and what the user goes on typing would rename the wrong file. Each
// way for a row to leave is tried in turn.
TEST_F(Tray, ARowLeavingWithAFocusedFieldHandsTheFocusToNoOtherField) {
    const struct {
        const char* route;
        std::function<void(TrayController&, const QUuid&)> remove;
    } routes[] = {
        {"close button",
         [](TrayController& t, const QUuid& id) { t.row(id)->dismissButton()->click(); }},
        {"escape",
         [](TrayController& t, const QUuid& id) {
             QTest::keyClick(t.row(id)->filenameField(), Qt::Key_Escape);
         }},
        {"timer",
         [](TrayController& t, const QUuid& id) {
             // A failed assertion returns only from this lambda. The check for a null row after
             // the call is what ends the test.
             ASSERT_TRUE(waitUntil([&] { return t.row(id) == nullptr; }, 3s));
         }},
        {"trash", [](TrayController& t, const QUuid& id) { t.row(id)->trashButton()->click(); }},
        {"fourth screenshot", {}},
    };
    int round = 0;
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        // A tray of its own per route: a hidden and shown again panel need not be active.
        TrayController t;
        // The rounds share one folder, so the prefix keeps their files apart, for example r1-a.png
        // and r2-a.png.
        const QString prefix = QStringLiteral("r%1-").arg(++round);
        const auto addTo = [&](const QString& name) {
            return t.addScreenshot(writePicture(folder, prefix + name), prefix + name);
        };
        // Compares the characters; a plain comparison of the two char pointers would compare
        // addresses.
        const bool timed = QLatin1String(r.route) == QLatin1String("timer");
        PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
        t.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
            return std::nullopt;
        };
        const QUuid a = addTo(QStringLiteral("a.png"));
        // In the timer round only the middle row gets a countdown. The delay is set just before
        // its addition and taken back right after, so the first and third rows stay.
        if (timed)
            t.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
                return 300ms;
            };
        const QUuid b = addTo(QStringLiteral("b.png"));
        t.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
            return std::nullopt;
        };
        addTo(QStringLiteral("c.png"));

        // A fourth screenshot pushes out the oldest row; the other routes take the middle one.
        const bool trimmed = !r.remove;
        const QUuid leaving = trimmed ? a : b;
        ASSERT_TRUE(widget_testing::showActive(t.panel()));
        FilenameTextField* field = t.row(leaving)->filenameField();
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        // Leaves an edit that has not been applied, the state in which a row's removal is most
        // delicate.
        QTest::keyClicks(field, QStringLiteral("half"));

        if (trimmed)
            addTo(QStringLiteral("d.png"));
        else
            r.remove(t, leaving);
        ASSERT_EQ(t.row(leaving), nullptr);
        QCoreApplication::processEvents();

        // Taken after the row has left, so that any difference found later comes from the stray
        // typing alone.
        const QStringList before = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QUuid& id : t.rowOrder()) {
            EXPECT_FALSE(t.row(id)->filenameField()->hasFocus());
            EXPECT_FALSE(t.row(id)->filenameField()->hasSelectedText());
        }
        // What the user types next renames nothing.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : t.panel();
        QTest::keyClicks(target, QStringLiteral("stray"));
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), before);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/stray.png")));

        // A suggestion for the newest row still reaches its field.
        const QUuid newest = t.rowOrder().first();
        // Comes after the folder has been compared, because applying the suggestion renames a
        // file. It also shows that the field's text can still be updated after another row's
        // removal.
        t.updateSuggestion(newest, prefix + QStringLiteral("named.png"), true);
        EXPECT_EQ(t.row(newest)->filenameField()->text(), prefix + QStringLiteral("named.png"));
    }
}

TEST_F(Tray, ATrashedRowsHalfTypedNameDoesNotRenameItInTheTrash) {
    const QUuid id = add(QStringLiteral("a.png"));
    ASSERT_TRUE(widget_testing::showActive(tray.panel()));
    FilenameTextField* field = tray.row(id)->filenameField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("half"));
    // The file moves to the trash while "half" is still in the field. If the loss of focus applied
    // that name afterwards, the trashed file would turn up as half.png.
    tray.row(id)->trashButton()->click();
    QCoreApplication::processEvents();
    const QString trashed =
        testing_support::homeDir() + QStringLiteral("/.local/share/Trash/files");
    EXPECT_TRUE(QFile::exists(trashed + QStringLiteral("/a.png")));
    EXPECT_FALSE(QFile::exists(trashed + QStringLiteral("/half.png")));
}

// Qt's coarse timers may fire up to 5 percent early, which for 700 ms is 35 ms. Many rows with
// different delays make such an early dismissal likely to show.
TEST_F(Tray, ADismissalNeverComesBeforeItsTime) {
    // Rows with delays spread over a second; three to a tray, as a fourth would push one out.
    using Clock = std::chrono::steady_clock;
    struct Timed {
        TrayController* tray;
        QUuid id;
        Clock::time_point added;
        std::chrono::milliseconds delay;
        std::optional<Clock::duration> gone;
    };
    // The controllers are held by pointer, so the raw pointers kept in the rows stay valid when
    // this vector grows.
    std::vector<std::unique_ptr<TrayController>> trays;
    std::vector<Timed> rows;
    PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
    for (int i = 0; i < 12; ++i) {
        if (i % 3 == 0) trays.push_back(std::make_unique<TrayController>());
        TrayController* t = trays.back().get();
        // Gives 700 ms for the first row and 700 + 43 * 11 = 1173 ms for the last, so the rows
        // fall due at different moments.
        const std::chrono::milliseconds delay(700 + 43 * i);
        t->dismissalDelayFor = [delay](TrayDuration) -> std::optional<std::chrono::milliseconds> {
            return delay;
        };
        const QString name = QStringLiteral("timed-%1.png").arg(i);
        const QUrl url = writePicture(folder, name);
        // Read before the row is added, and the end is read after the row is seen to be gone. The
        // measured time can therefore only be too long, and a slow machine cannot make a dismissal
        // look early.
        const Clock::time_point added = Clock::now();
        rows.push_back({t, t->addScreenshot(url, name), added, delay, std::nullopt});
    }
    const Clock::time_point until = Clock::now() + 5s;
    while (Clock::now() < until) {
        QCoreApplication::processEvents();
        bool all = true;
        for (Timed& r : rows) {
            // Only the first sighting of the missing row is recorded; later passes must not
            // overwrite it with a longer time.
            if (!r.gone && r.tray->row(r.id) == nullptr) r.gone = Clock::now() - r.added;
            all = all && r.gone;
        }
        if (all) break;
        std::this_thread::sleep_for(1ms);
    }
    for (const Timed& r : rows) {
        // A row still present after the five seconds has no time recorded, so this has to stop the
        // test before the value is read below.
        ASSERT_TRUE(r.gone) << r.delay.count();
        EXPECT_GE(*r.gone, r.delay)
            << "a row due after " << r.delay.count() << " ms left after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(*r.gone).count();
    }
}

// Qt normally shows tooltips only in active windows. The panel comes up without activation, so its
// buttons would stay unexplained unless it allows them there.
TEST_F(Tray, ButtonTooltipsShowOnTheInactivePanel) {
    QWidget other;
    other.resize(200, 100);
    ASSERT_TRUE(widget_testing::showActive(&other));
    const QUuid id = add(QStringLiteral("a.png"));
    // The offscreen platform activates what it shows; give the activation back.
    ASSERT_TRUE(widget_testing::showActive(&other));
    ASSERT_FALSE(tray.panel()->isActiveWindow());
    QPushButton* copy = tray.row(id)->copyButton();
    QTest::mouseMove(copy, copy->rect().center());
    // A tooltip appears only after the pointer has rested for a moment, so it is waited for. The
    // text is compared as well, since the tooltip is shared by the whole application.
    EXPECT_TRUE(waitUntil(
        [&] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Copy"); }, 3s));
    // Being shared, it would otherwise remain visible for whatever runs next.
    QToolTip::hideText();
}
