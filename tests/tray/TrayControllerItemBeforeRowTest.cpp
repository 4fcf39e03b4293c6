// A screenshot added in two steps: its item renames the file before the row's widgets exist,
// and the row built afterwards shows and undoes that rename like any other.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include "style/PebbloraLabel.h"
#include "tray/TrayFixtures.h"
#include "tray/TrayItem.h"

TEST_F(Tray, AnItemRenamedBeforeItsRowIsReportedOnceAndShownByTheRow) {
    const QUrl dropped = widget_testing::writePicture(folder, QStringLiteral("Screenshot.png"));
    const QString dated = QStringLiteral("chrome-screen-20240315-142530.png");
    const QUuid id = tray.addItem(dropped, dated);
    EXPECT_EQ(tray.row(id), nullptr);
    EXPECT_TRUE(tray.containsScreenshot(dropped));

    tray.updateSuggestion(id, dated, true);
    tray.markNaming(id);
    EXPECT_EQ(events, (QStringList{QStringLiteral("renamed ") + dated,
                                   QStringLiteral("rename undoable Screenshot.png ") + dated}));
    EXPECT_EQ(tray.fileURL(id), QUrl::fromLocalFile(folder + QLatin1Char('/') + dated));
    EXPECT_EQ(tray.row(id), nullptr);
    EXPECT_TRUE(tray.rowOrder().isEmpty());

    events.clear();
    tray.showItem(id);
    tray.showItem(id);  // once shown, again does nothing
    ScreenshotRowView* row = tray.row(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(tray.rowOrder(), QList<QUuid>{id});
    EXPECT_EQ(&row->item(), tray.item(id));
    EXPECT_EQ(row->filenameField()->text(), dated);
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Reading screen text..."));
    EXPECT_FALSE(row->undoButton()->isHidden());

    // The row reports the next rename, alone.
    tray.updateSuggestion(id, QStringLiteral("chrome-revenue.png"), true);
    EXPECT_EQ(events, (QStringList{QStringLiteral("renamed chrome-revenue.png"),
                                   QStringLiteral("rename undoable ") + dated +
                                       QStringLiteral(" chrome-revenue.png")}));

    // Its undo takes back what the item did before the row, once the later rename is undone.
    events.clear();
    row->undoButton()->click();
    EXPECT_EQ(events, QStringList{QStringLiteral("undo performed ") + dated});
    EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + dated));
}

TEST_F(Tray, AnItemWhoseRowNeverCameStaysOutOfThePanel) {
    const QUuid id = tray.addItem(widget_testing::writePicture(folder, QStringLiteral("a.png")),
                                  QStringLiteral("a.png"));
    EXPECT_NE(tray.item(id), nullptr);
    EXPECT_EQ(tray.panel(), nullptr);
    tray.showItem(QUuid::createUuid());  // an unknown id does nothing
    EXPECT_EQ(tray.panel(), nullptr);
}
