// What the tray controller makes of its rows' actions: file work, statuses and reports.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>

#include "style/PebbloraLabel.h"
#include "tray/TrayFixtures.h"

TEST_F(Tray, CopyCopiesPictureAndFileWhateverTheSetting) {
    // The setting that turns copying off must not affect a copy the user asks for.
    PebbloraSettings::setCopyBehavior(CopyBehavior::none);
    const QUuid id = add(QStringLiteral("a.png"));
    // Emptied so that the formats found below can only come from this copy.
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
    // True renames the file on disk too. One rename yields two events, first the new name and then
    // the pair that an undo would need.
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
    // The old path must be forgotten, otherwise a new screenshot saved under that name would count
    // as already present.
    EXPECT_FALSE(tray.containsScreenshot(
        QUrl::fromLocalFile(folder + QStringLiteral("/chrome-screen-20240315-142530.png"))));

    // `rename` applies what stands in the field.
    events.clear();
    tray.row(id)->filenameField()->setText(QStringLiteral("Board Deck"));
    tray.handle(ScreenshotRowAction::rename(id));
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("renamed board-deck.png"),
                           QStringLiteral("rename undoable chrome-revenue.png board-deck.png")}));

    // `renamed` is reported without looking the row up.
    events.clear();
    // Neither the id nor the files exist here, so both events must be built from the rename result
    // alone.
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
    // The click takes the full path: the row sends the change it holds, the tray has the item undo
    // it and then reports the restored name.
    tray.row(id)->undoButton()->click();
    EXPECT_EQ(events, QStringList{QStringLiteral("undo performed a.png")});
    EXPECT_TRUE(tray.row(id)->undoButton()->isHidden());
    EXPECT_EQ(tray.fileURL(id), QUrl::fromLocalFile(folder + QStringLiteral("/a.png")));

    // A failed undo reports nothing.
    events.clear();
    // Neither of these files exists, so the undo can't succeed. The row still shows the failure,
    // while the callbacks stay silent.
    tray.handle(ScreenshotRowAction::undo(
        id, UndoableAction::rename(QUrl::fromLocalFile(folder + QStringLiteral("/z.png")),
                                   QUrl::fromLocalFile(folder + QStringLiteral("/y.png")))));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(tray.row(id)->statusLabel()->text(), QStringLiteral("Could not undo"));
}

TEST_F(Tray, TrashRemovesTheRowOnlyWhenItWorked) {
    // Added first, so it is the older row until the other one is trashed; it must then take over
    // the NEW badge.
    const QUuid kept = add(QStringLiteral("kept.png"));
    const QUuid id = add(QStringLiteral("a.png"));
    tray.handle(ScreenshotRowAction::trash(id));
    EXPECT_EQ(events, QStringList{QStringLiteral("trash undoable a.png")});
    EXPECT_EQ(tray.row(id), nullptr);
    EXPECT_EQ(tray.row(kept)->freshnessLabel()->text(), QStringLiteral("NEW"));

    events.clear();
    // Deleting the file behind the tray's back makes the trashing fail. The row has to stay, since
    // it is where the failure is shown.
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

    const QUuid unknown = QUuid::createUuid();
    // These actions need a row to work on, so with an unknown id they must end without effect. The
    // renamed action is left out because it is reported without a lookup.
    for (const ScreenshotRowAction& action :
         {ScreenshotRowAction::copy(unknown), ScreenshotRowAction::rename(unknown),
          ScreenshotRowAction::reveal(unknown), ScreenshotRowAction::trash(unknown),
          ScreenshotRowAction::close(unknown),
          ScreenshotRowAction::undo(unknown, UndoableAction::rename(QUrl(), QUrl()))})
        tray.handle(action);
    tray.updateSuggestion(unknown, QStringLiteral("x.png"), true);
    tray.markNaming(unknown);
    EXPECT_EQ(tray.fileURL(unknown), std::nullopt);
    // Still the single request from the known id above.
    EXPECT_EQ(workspace->revealed.size(), 1);
    EXPECT_TRUE(events.isEmpty());
    // The known row must survive the close and trash requests that named another id.
    EXPECT_EQ(tray.rowOrder(), QList<QUuid>{id});
}
