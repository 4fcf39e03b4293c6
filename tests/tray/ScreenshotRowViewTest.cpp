// A tray row as the user sees it: its look, its controls and what it shows of its item.

#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "style/PaletteView.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "tray/DraggableImageView.h"
#include "tray/TrayFixtures.h"

using widget_testing::sameColor;

TEST_F(RowFixture, ANewRowShowsNewTheSuggestedNameAndNoUndo) {
    EXPECT_EQ(row->freshnessLabel()->text(), QStringLiteral("NEW"));
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("chrome-screen-20240315-142530.png"));
    EXPECT_EQ(row->statusLabel()->text(), QString());
    // isHidden looks at the button's own state, so it gives a useful answer even when the row
    // itself is not on screen.
    EXPECT_TRUE(row->undoButton()->isHidden());
    EXPECT_FALSE(row->item().pendingUndo());
    EXPECT_FALSE(row->item().userEditedFilename());
    EXPECT_EQ(row->height(), 72);
    EXPECT_EQ(row->filenameField()->toolTip(), QStringLiteral("Edit filename and press Return"));
    EXPECT_EQ(row->thumbnailView()->toolTip(), QStringLiteral("Drag screenshot"));
    EXPECT_EQ(row->thumbnailView()->size(), QSize(64, 50));
    EXPECT_EQ(row->accentView()->size(), QSize(4, 48));
    EXPECT_EQ(row->freshnessLabel()->size(), QSize(48, 18));

    struct Button {
        QPushButton* button;
        QString tooltip;
        QSize size;
    };
    // Undo is wider than the others because it carries a text besides its icon.
    const Button buttons[] = {{row->undoButton(), QStringLiteral("Undo last change"), {70, 28}},
                              {row->copyButton(), QStringLiteral("Copy"), {32, 28}},
                              {row->revealButton(), QStringLiteral("Show in Folder"), {32, 28}},
                              {row->trashButton(), QStringLiteral("Move to Trash"), {32, 28}},
                              {row->dismissButton(), QStringLiteral("Dismiss"), {32, 28}}};
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->toolTip(), b.tooltip);
        EXPECT_EQ(b.button->size(), b.size) << b.tooltip.toStdString();
        EXPECT_FALSE(b.button->icon().isNull()) << b.tooltip.toStdString();
    }
    EXPECT_EQ(row->undoButton()->text(), QStringLiteral("Undo"));
    // Two calls must return the same button, not a new one each time.
    EXPECT_EQ(row->undoButton(), row->undoButton());
}

TEST_F(RowFixture, AppearanceOfNewestAndEarlierRows) {
    using namespace PebbloraPalette;
    using PebbloraStyle::withAlpha;
    struct Column {
        bool newest;
        QString badge;
        QColor badgeText, badgeBackground, accent;
        qreal borderWidth;
        QColor background;
        qreal opacity;
    };
    // The earlier look comes first because a new row starts as the newest: both passes then really
    // switch the appearance, and the second proves that the way back restores everything.
    const Column columns[] = {
        {false, QStringLiteral("EARLIER"), PebbloraStyle::tertiaryLabelColor(),
         withAlpha(blue(), 0.08), withAlpha(blue(), 0.28), 0, cardMuted(), 0.72},
        {true, QStringLiteral("NEW"), coral(), withAlpha(coral(), 0.16), withAlpha(coral(), 0.95),
         1, card(), 1.0},
    };
    for (const Column& c : columns) {
        row->setNewest(c.newest);
        EXPECT_EQ(row->freshnessLabel()->text(), c.badge);
        EXPECT_TRUE(sameColor(row->freshnessLabel()->textColor(), c.badgeText)) << c.newest;
        EXPECT_TRUE(sameColor(row->freshnessLabel()->backgroundColor(), c.badgeBackground))
            << c.newest;
        EXPECT_TRUE(sameColor(row->accentView()->fillColor(), c.accent)) << c.newest;
        EXPECT_EQ(row->surface()->borderWidth(), c.borderWidth);
        // The border colour is the same in both states; a width of 0 is what makes the border
        // vanish on earlier rows.
        EXPECT_TRUE(sameColor(row->surface()->borderColor(), withAlpha(coral(), 0.34)));
        EXPECT_TRUE(sameColor(row->surface()->fillColor(), c.background)) << c.newest;
        EXPECT_DOUBLE_EQ(row->opacity(), c.opacity);
    }
}

TEST_F(RowFixture, EscapeClosesTheRowOtherKeysAreNotConsumed) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(row.get(), &escape);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], ScreenshotRowAction::close(row->item().id()));

    QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QCoreApplication::sendEvent(row.get(), &other);
    // A key event starts out accepted, so this shows that the row passed the key on instead of
    // swallowing it.
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(actions.size(), 1u);

    // Escape typed in the name field reaches the row as well.
    startEditing();
    QTest::keyClick(row->filenameField(), Qt::Key_Escape);
    // Two in total: one from the Escape sent to the row above and one from the field.
    EXPECT_EQ(count(ScreenshotRowAction::Kind::close), 2);
}

TEST_F(RowFixture, ButtonsSendTheirActions) {
    row->copyButton()->click();
    row->revealButton()->click();
    row->trashButton()->click();
    row->dismissButton()->click();
    row->undoTapped();  // nothing to undo: nothing sent
    const QUuid id = row->item().id();
    // Comparing the whole list checks the order, the shared id and that nothing extra was sent.
    // Dismissing is reported as a close.
    const std::vector<ScreenshotRowAction> expected{
        ScreenshotRowAction::copy(id), ScreenshotRowAction::reveal(id),
        ScreenshotRowAction::trash(id), ScreenshotRowAction::close(id)};
    EXPECT_EQ(actions, expected);
}

TEST_F(RowFixture, TypedNameIsCleanedKeepsTheExtensionAndSendsOneRenamed) {
    startEditing();
    type(QStringLiteral("Quarterly Report"));
    EXPECT_TRUE(row->item().userEditedFilename());
    QTest::keyClick(row->filenameField(), Qt::Key_Return);
    // Focus moving on must not rename or report again.
    row->filenameField()->clearFocus();

    // "Quarterly Report" is lowercased, its space becomes a hyphen and the extension of the old
    // file is added, although none was typed.
    const QString newPath = path(QStringLiteral("quarterly-report.png"));
    EXPECT_TRUE(QFile::exists(newPath));
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
    // Return and the loss of focus both end the editing, but only the first may send a rename.
    ASSERT_EQ(count(ScreenshotRowAction::Kind::renamed), 1);
    EXPECT_EQ(actions.back().renameResult, (RenameResult{url, QUrl::fromLocalFile(newPath)}));
    EXPECT_EQ(row->item().fileURL(), QUrl::fromLocalFile(newPath));
    EXPECT_EQ(row->thumbnailView()->fileURL(), QUrl::fromLocalFile(newPath));
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("quarterly-report.png"));
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Saved as quarterly-report.png"));
    // The undo entry keeps the old and the new URL in that order, which is what a later undo needs
    // to move the file back.
    EXPECT_EQ(row->item().pendingUndo(), UndoableAction::rename(url, QUrl::fromLocalFile(newPath)));
    EXPECT_FALSE(row->undoButton()->isHidden());
    EXPECT_FALSE(row->item().isRenaming());
}

TEST_F(RowFixture, SuggestionsAndStatusesReachTheRowUntilTheUserTypes) {
    // With false the suggestion changes only the name shown; the file stays where it is, as the
    // URL check at the end confirms.
    row->item().updateSuggestedFilename(QStringLiteral("slack-standup.png"), false);
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("slack-standup.png"));
    row->item().setStatus(QStringLiteral("Copied"));
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Copied"));

    // One typed character switches suggestions off for good.
    startEditing();
    // Puts the cursor at the end and drops any selection, so the key adds a character and does not
    // replace the name.
    row->filenameField()->end(false);
    QTest::keyClick(row->filenameField(), Qt::Key_X);
    ASSERT_TRUE(row->item().userEditedFilename());
    const QString typed = row->filenameField()->text();
    EXPECT_EQ(row->item().filename(), typed);
    // True asks for the file to be renamed as well, the stronger form, and still the typed name,
    // the URL and the list of actions must stay untouched.
    row->item().updateSuggestedFilename(QStringLiteral("zoom-meeting.png"), true);
    EXPECT_EQ(row->filenameField()->text(), typed);
    EXPECT_EQ(row->item().fileURL(), url);
    EXPECT_EQ(count(ScreenshotRowAction::Kind::renamed), 0);
}

TEST_F(RowFixture, UndoRestoresTheNameAndHidesTheButton) {
    row->item().updateSuggestedFilename(QStringLiteral("budget.png"), true);
    ASSERT_TRUE(row->item().pendingUndo());
    // A copy, because performUndo clears the item's pending undo while the change is still needed
    // for comparison.
    const UndoableAction change = *row->item().pendingUndo();
    row->undoButton()->click();
    // The first action came from the rename that the suggestion caused, the second from the click.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions.back(), ScreenshotRowAction::undo(row->item().id(), change));

    // The click only sends a request with the change in it. Nothing is undone until the item is
    // told to, which the test does here in place of the tray.
    const std::optional<QUrl> restored = row->item().performUndo(change);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, url);
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("budget.png"))));
    EXPECT_EQ(row->item().fileURL(), url);
    EXPECT_EQ(row->thumbnailView()->fileURL(), url);
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("chrome-screen-20240315-142530.png"));
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Restored"));
    // Undoing leaves no new undo behind, so the button has nothing to offer and hides.
    EXPECT_FALSE(row->item().pendingUndo());
    EXPECT_TRUE(row->undoButton()->isHidden());
}

TEST_F(RowFixture, LayoutFitsTheTrayWidthWithAndWithoutTheUndoButton) {
    row->resize(604, 72);
    row->show();
    for (bool undoShown : {false, true}) {
        row->undoButton()->setVisible(undoShown);
        QCoreApplication::processEvents();
        // Geometry is read right after a button was shown or hidden, so the layout must be brought
        // up to date first or the old positions would be measured.
        row->surface()->layout()->activate();
        const QRect buttons = row->buttonStack()->geometry();
        // With Undo the buttons take 70 + 4 * 32 = 198 and the gaps 20, together 218. Without it
        // they would need far less than 208, so the stack keeps that width as its minimum.
        EXPECT_EQ(buttons.width(), undoShown ? 218 : 208);
        // QRect::right() is the last pixel inside, so a margin of 8 in a width of 604 allows at
        // most 595.
        EXPECT_LE(buttons.right(), 604 - 8 - 1);
        auto* textColumn = row->findChild<QWidget*>(QStringLiteral("textColumn"));
        EXPECT_GE(textColumn->width(), 250);
        // Keeps at least nine free pixels between the text and the buttons.
        EXPECT_LE(textColumn->geometry().right() + 10, buttons.left());
        // The buttons themselves do not overlap and stay inside their stack.
        int previousRight = -1;
        for (QPushButton* b : {row->undoButton(), row->copyButton(), row->revealButton(),
                               row->trashButton(), row->dismissButton()}) {
            // A hidden button keeps an old geometry that says nothing about the present layout.
            if (b->isHidden()) continue;
            // The count starts at -1, so the first visible button may stand at 0. The comparison
            // is strict because right() still belongs to the previous button.
            EXPECT_GT(b->x(), previousRight);
            // Button positions are relative to the stack, so the limit is its width and not its
            // right edge within the row.
            EXPECT_LE(b->geometry().right(), buttons.width() - 1);
            previousRight = b->geometry().right();
        }
    }
}
