/*
 * Drives a screenshot row through its appearance, keys, buttons, thumbnail, renaming, undo, trash
 * and layout. Each test starts with a real PNG in a new temporary folder and a row showing it, and
 * the row reports through a callback that appends to `actions`. Renames, undos and moves to the
 * trash happen on real files, so the tests compare the disk, the row's state and the reported
 * actions. Pictures are read on the global thread pool and arrive through the event loop, so
 * checks for a finished picture wait for it.
 */
#include <sys/stat.h>

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include "core/FileUrl.h"
#include "style/PaletteView.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "tray/DraggableImageView.h"
#include "tray/FilenameTextField.h"
#include "tray/ScreenshotRowView.h"

using namespace std::chrono_literals;
using testing_support::makeTempDir;
using testing_support::waitUntil;
using widget_testing::sameColor;
using widget_testing::writePicture;

namespace {

// Holds the row under test and everything it has reported. `workspace` is declared first, so it is
// in place before a row exists and is destroyed after the last one.
struct RowFixture : ::testing::Test {
    void SetUp() override {
        folder = makeTempDir(QStringLiteral("shots"));
        url = writePicture(folder, QStringLiteral("chrome-screen-20240315-142530.png"));
        ASSERT_FALSE(url.isEmpty());
        makeRow(url, QStringLiteral("chrome-screen-20240315-142530.png"));
    }

    // Replaces the current row: the new one is built first, then the assignment destroys the old
    // one. `actions` is not cleared, so reports from successive rows collect in the same list.
    void makeRow(const QUrl& fileURL, const QString& suggested) {
        row = std::make_unique<ScreenshotRowView>(
            QUuid::createUuid(), fileURL, suggested,
            [this](const ScreenshotRowAction& action) { actions.push_back(action); });
        row->resize(604, 72);
    }

    // Puts the row in an active window with its name field focused.
    void startEditing() {
        ASSERT_TRUE(widget_testing::showActive(row.get()));
        row->filenameField()->setFocus();
        ASSERT_TRUE(row->filenameField()->hasFocus());
    }

    // Selecting everything first makes the typed text replace the name. An empty text sends no
    // keys and leaves the old name selected, so clearing the field takes a Backspace from the
    // caller.
    void type(const QString& text) {
        row->filenameField()->selectAll();
        QTest::keyClicks(row->filenameField(), text);
    }

    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }

    // Counts one kind of action whatever its row or payload, for tests in which other actions may
    // have been reported too.
    int count(ScreenshotRowAction::Kind kind) const {
        return static_cast<int>(
            std::count_if(actions.begin(), actions.end(),
                          [kind](const ScreenshotRowAction& a) { return a.kind == kind; }));
    }

    testing_support::ScopedFakeWorkspace workspace;
    QString folder;
    QUrl url;
    std::unique_ptr<ScreenshotRowView> row;
    std::vector<ScreenshotRowAction> actions;
};

}  // namespace

TEST_F(RowFixture, ANewRowShowsNewTheSuggestedNameAndNoUndo) {
    EXPECT_EQ(row->freshnessLabel()->text(), QStringLiteral("NEW"));
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("chrome-screen-20240315-142530.png"));
    EXPECT_EQ(row->statusLabel()->text(), QString());
    EXPECT_TRUE(row->undoButton()->isHidden());
    EXPECT_FALSE(row->pendingUndo());
    EXPECT_FALSE(row->userEditedFilename());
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
    // Asking twice must give the same button, not a new one for each call.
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
    // The earlier look comes first because a new row already starts as NEW: the first step proves
    // the change away from it and the second the way back.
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
        // The border colour is the same in both states; an earlier row shows no border only
        // because its width is 0.
        EXPECT_TRUE(sameColor(row->surface()->borderColor(), withAlpha(coral(), 0.34)));
        EXPECT_TRUE(sameColor(row->surface()->fillColor(), c.background)) << c.newest;
        EXPECT_DOUBLE_EQ(row->opacity(), c.opacity);
    }
}

TEST_F(RowFixture, TransientStatusClearsOnlyIfUnchanged) {
    // Each message keeps the duration set when it was shown, so the order of the clearings
    // is fixed without measuring time.
    row->setStatusDurationForTesting(0ms);
    row->setStatus(QStringLiteral("Copied"));
    row->setStatusDurationForTesting(1s);
    row->setStatus(QStringLiteral("Restored"));
    // The first clearing finds another text and leaves it.
    testing_support::processEventsFor(50ms);
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Restored"));
    // The second message was set with a duration of 1 s, so its own clearing is due well within
    // the 5 s allowed here.
    EXPECT_TRUE(waitUntil([&] { return row->statusLabel()->text().isEmpty(); }, 5s));

    // Two identical messages: the first one's clearing empties the line, long before the
    // second one's.
    row->setStatusDurationForTesting(400ms);
    row->setStatus(QStringLiteral("Copied"));
    row->setStatusDurationForTesting(60s);
    row->setStatus(QStringLiteral("Copied"));
    // Five seconds are far below the second message's 60 s, so only the 400 ms clearing of the
    // first can have emptied the line. Clearing compares the text, not which message set it.
    EXPECT_TRUE(waitUntil([&] { return row->statusLabel()->text().isEmpty(); }, 5s));
}

TEST_F(RowFixture, EscapeClosesTheRowOtherKeysAreNotConsumed) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the row, so no window has to be active and no widget needs the focus.
    QCoreApplication::sendEvent(row.get(), &escape);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], ScreenshotRowAction::close(row->id()));

    QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QCoreApplication::sendEvent(row.get(), &other);
    // A key event starts out accepted, so false shows that it was explicitly ignored and stays
    // free for others to handle.
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(actions.size(), 1u);

    // Escape typed in the name field reaches the row as well.
    startEditing();
    QTest::keyClick(row->filenameField(), Qt::Key_Escape);
    // Two in total: one from the event sent directly above and one from the name field.
    EXPECT_EQ(count(ScreenshotRowAction::Kind::close), 2);
}

TEST_F(RowFixture, ButtonsSendTheirActions) {
    row->copyButton()->click();
    row->revealButton()->click();
    row->trashButton()->click();
    row->dismissButton()->click();
    row->undoTapped();  // nothing to undo: nothing sent
    const QUuid id = row->id();
    const std::vector<ScreenshotRowAction> expected{
        ScreenshotRowAction::copy(id), ScreenshotRowAction::reveal(id),
        ScreenshotRowAction::trash(id), ScreenshotRowAction::close(id)};
    // Comparing the whole list checks the order as well, and that the undo without a pending
    // change added nothing.
    EXPECT_EQ(actions, expected);
}

TEST_F(RowFixture, ThumbnailShowsTheIconThenThePictureReadInTheBackground) {
    // The event loop has not run since the row was made, so this is the placeholder set during
    // construction, not the picture.
    const QImage icon = row->thumbnailView()->image();
    EXPECT_FALSE(icon.isNull());
    // Read no larger than twice the thumbnail (128 x 100), proportions kept.
    ASSERT_TRUE(waitUntil([&] { return row->thumbnailView()->image().size() == QSize(128, 80); }));
    // The width is the limit: 128 / 320 = 0.4 turns 320 x 200 into 128 x 80. The colour is
    // writePicture's default.
    EXPECT_EQ(row->thumbnailView()->image().pixelColor(10, 10), QColor(40, 120, 200));

    // A small picture is read as it is.
    const QUrl large = writePicture(folder, QStringLiteral("large.png"), QSize(90, 40));
    makeRow(large, QStringLiteral("large.png"));
    // 90 x 40 already fits into 128 x 100, so enlarging it would be wrong.
    ASSERT_TRUE(waitUntil([&] { return row->thumbnailView()->image().size() == QSize(90, 40); }));
}

TEST_F(RowFixture, ThumbnailOfANonPictureOrAVanishedFileIsEmpty) {
    // The name ends in .png but the bytes are text, so the icon shown at first has to give way to
    // an empty image once reading fails.
    const QString textPath = path(QStringLiteral("notes.png"));
    ASSERT_TRUE(testing_support::writeFile(textPath, "not a picture"));
    makeRow(QUrl::fromLocalFile(textPath), QStringLiteral("notes.png"));
    EXPECT_TRUE(waitUntil([&] { return row->thumbnailView()->image().isNull(); }));

    // A pipe named like a picture must not block the reader (nor, after an undo, the GUI).
    const QString pipePath = path(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    makeRow(QUrl::fromLocalFile(pipePath), QStringLiteral("pipe.png"));
    EXPECT_TRUE(waitUntil([&] { return row->thumbnailView()->image().isNull(); }));
    // Opening a pipe for reading normally blocks until a writer comes, and none does here; a
    // reader stuck that way would still count as an active thread.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);

    makeRow(QUrl::fromLocalFile(path(QStringLiteral("gone.png"))), QStringLiteral("gone.png"));
    EXPECT_TRUE(waitUntil([&] { return row->thumbnailView()->image().isNull(); }));
    // No image, no drag.
    EXPECT_EQ(row->thumbnailView()->prepareDrag(QPoint()), nullptr);
}

TEST_F(RowFixture, ThumbnailWaitsForAPictureWrittenInPlaceAndReadsItUnderItsNewName) {
    // Written where it lies in slow pieces, as scrot does, while the row renames it at once.
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    // The lower half has red 200 against 40 above, so one pixel there tells the whole picture from
    // one whose last rows are missing. The varying green gives the compression less to save, which
    // makes the file larger.
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.setPixel(x, y, qRgb(200, (x * y) % 256, 40));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const QString original = path(QStringLiteral("scrot-shot.png"));
    std::promise<void> started;
    std::thread writer([&] {
        QFile file(original);
        // The promise is fulfilled on a failed open too; otherwise the test would wait for the
        // writer for ever.
        if (!file.open(QIODevice::WriteOnly)) return started.set_value();
        // Rounding up gives at most six pieces: 6000 bytes make a piece of 1001, so five full
        // pieces and a last one of 995. With 150 ms after each, writing takes up to about 0.9 s.
        const qsizetype piece = png.size() / 6 + 1;
        for (qsizetype at = 0; at < png.size(); at += piece) {
            file.write(png.mid(at, piece));
            file.flush();
            // Signalled after the first flush, so the row meets a file that has content but is not
            // complete.
            if (at == 0) started.set_value();
            std::this_thread::sleep_for(150ms);
        }
    });
    started.get_future().wait();
    makeRow(QUrl::fromLocalFile(original), QStringLiteral("scrot-shot.png"));
    // Renames the file while the writer still has it open. Later pieces go through the open handle
    // into the same file, so the rest of the picture appears under the new name, where the
    // thumbnail has to look for it.
    row->updateSuggestedFilename(QStringLiteral("renamed.png"), true);
    ASSERT_EQ(row->fileURL(), QUrl::fromLocalFile(path(QStringLiteral("renamed.png"))));

    const bool whole = waitUntil([&] {
        const QImage shown = row->thumbnailView()->image();
        // The size alone could also come from a half-read picture. Row 70 of 80 corresponds to row
        // 175 of the original 200, which lies in the lower half with red 200.
        return shown.size() == QSize(128, 80) && shown.pixelColor(64, 70).red() == 200;
    });
    writer.join();
    EXPECT_TRUE(whole) << "the thumbnail shows the whole picture";
    EXPECT_NE(row->thumbnailView()->prepareDrag(QPoint()), nullptr);
}

TEST_F(RowFixture, ThumbnailReadAfterTheRowIsGoneDoesNothing) {
    const QUrl red = writePicture(folder, QStringLiteral("red.png"), QSize(320, 200), Qt::red);
    std::vector<QPointer<DraggableImageView>> goneViews;
    // Each pass replaces the row right after its read was requested, so reads may still be waiting
    // or running when their row is destroyed. The QPointers turn null once the views are really
    // gone.
    for (int i = 0; i < 20; ++i) {
        makeRow(red, QStringLiteral("red.png"));
        goneViews.emplace_back(row->thumbnailView());
    }
    // Removes the last of the twenty rows, so that no red row is left when the next one is made.
    row.reset();
    // The row that stays, where the gone ones were, shows only its own picture.
    makeRow(url, QStringLiteral("chrome-screen-20240315-142530.png"));

    // Every read has finished and posted its result, and every result has been delivered.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)) << "a read outlived its row";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    for (const auto& view : goneViews) EXPECT_TRUE(view.isNull()) << "a read kept a view alive";
    const QImage shown = row->thumbnailView()->image();
    ASSERT_EQ(shown.size(), QSize(128, 80));
    // The red pictures would also arrive as 128 x 80, so only the colour shows that no result of a
    // vanished row landed here.
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(40, 120, 200));
}

// Renaming from the name field.

TEST_F(RowFixture, TypedNameIsCleanedKeepsTheExtensionAndSendsOneRenamed) {
    startEditing();
    type(QStringLiteral("Quarterly Report"));
    // Typing alone sets the flag; nothing has been confirmed with Return yet.
    EXPECT_TRUE(row->userEditedFilename());
    QTest::keyClick(row->filenameField(), Qt::Key_Return);
    // Focus moving on must not rename or report again.
    row->filenameField()->clearFocus();

    const QString newPath = path(QStringLiteral("quarterly-report.png"));
    EXPECT_TRUE(QFile::exists(newPath));
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
    ASSERT_EQ(count(ScreenshotRowAction::Kind::renamed), 1);
    // The report carries both the old and the new URL, so a receiver can find the entry it knew
    // under the old one.
    EXPECT_EQ(actions.back().renameResult, (RenameResult{url, QUrl::fromLocalFile(newPath)}));
    EXPECT_EQ(row->fileURL(), QUrl::fromLocalFile(newPath));
    // The thumbnail has to follow the rename, or a drag would offer a path that no longer exists.
    EXPECT_EQ(row->thumbnailView()->fileURL(), QUrl::fromLocalFile(newPath));
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("quarterly-report.png"));
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Saved as quarterly-report.png"));
    EXPECT_EQ(row->pendingUndo(), UndoableAction::rename(url, QUrl::fromLocalFile(newPath)));
    EXPECT_FALSE(row->undoButton()->isHidden());
    EXPECT_FALSE(row->isRenaming());
}

TEST_F(RowFixture, TypedNamesTable) {
    // Occupies the name that the second case asks for.
    ASSERT_TRUE(testing_support::writeFile(path(QStringLiteral("taken.png")), "x"));
    struct Case {
        QString typed;
        QString expected;  // empty: nothing changes
    };
    // The cases run in order on one row, each starting from the name the last one left. The file
    // goes from notes.txt back to again.png and then to taken-2.png, which is the name the two
    // unusable inputs have to bring back.
    const Case cases[] = {
        {QStringLiteral("notes.TXT"),
         QStringLiteral("notes.txt")},  // a typed extension wins, lower-cased
        {QStringLiteral("Taken"),
         QStringLiteral("taken-2.png")},         // a collision gets the next number
        {QString(), QString()},                  // empty: the field shows the name again
        {QStringLiteral("!!! ..."), QString()},  // nothing usable
    };
    startEditing();
    for (const Case& c : cases) {
        const QUrl before = row->fileURL();
        const QString beforeName = FileUrl::lastPathComponent(before);
        // Emptied for each case, so that the counts below cover this case's Return only.
        actions.clear();
        type(c.typed);
        // type() with an empty text only selects the name; Backspace then deletes it, so Return
        // meets an empty field.
        if (c.typed.isEmpty()) QTest::keyClick(row->filenameField(), Qt::Key_Backspace);
        QTest::keyClick(row->filenameField(), Qt::Key_Return);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(actions.empty()) << c.typed.toStdString();
            EXPECT_EQ(row->fileURL(), before);
            EXPECT_EQ(row->filenameField()->text(), beforeName) << c.typed.toStdString();
        } else {
            EXPECT_EQ(count(ScreenshotRowAction::Kind::renamed), 1) << c.typed.toStdString();
            EXPECT_EQ(FileUrl::lastPathComponent(row->fileURL()), c.expected);
            EXPECT_TRUE(QFile::exists(path(c.expected)));
            EXPECT_FALSE(QFile::exists(before.toLocalFile()));
        }
        // Move the file back to a png for the next case.
        if (c.expected == QStringLiteral("notes.txt")) {
            // A name typed without an extension keeps the current one, so from notes.txt the next
            // case would give taken.txt and never collide with taken.png.
            type(QStringLiteral("again.png"));
            QTest::keyClick(row->filenameField(), Qt::Key_Return);
            ASSERT_EQ(FileUrl::lastPathComponent(row->fileURL()), QStringLiteral("again.png"));
        }
    }
    // The collision was avoided by numbering: the file that already had the name still holds its
    // own content.
    EXPECT_EQ(testing_support::readFile(path(QStringLiteral("taken.png"))), QByteArray("x"));
}

TEST_F(RowFixture, RenameOfAVanishedFileFailsAndRestoresTheField) {
    startEditing();
    // The file disappears while its name is being edited, so the rename fails on the disk and not
    // on the typed text.
    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    type(QStringLiteral("budget"));
    QTest::keyClick(row->filenameField(), Qt::Key_Return);
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Rename failed"));
    // The typed "budget" is dropped again, so the field does not show a name that the file never
    // got.
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("chrome-screen-20240315-142530.png"));
    EXPECT_EQ(row->fileURL(), url);
    EXPECT_TRUE(actions.empty());
    EXPECT_FALSE(row->pendingUndo());
    EXPECT_TRUE(row->undoButton()->isHidden());
}

TEST_F(RowFixture, SuggestionsRenameUntilTheUserTypes) {
    row->updateSuggestedFilename(QStringLiteral("chrome-quarterly-revenue.png"), true);
    EXPECT_EQ(FileUrl::lastPathComponent(row->fileURL()),
              QStringLiteral("chrome-quarterly-revenue.png"));
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Renamed automatically"));
    // An automatic rename is reported with the same kind of action as a typed one.
    EXPECT_EQ(count(ScreenshotRowAction::Kind::renamed), 1);

    // A suggestion that cleans to the current name changes nothing; the message stays.
    row->updateSuggestedFilename(QStringLiteral("Chrome Quarterly Revenue.png"), true);
    EXPECT_EQ(count(ScreenshotRowAction::Kind::renamed), 1);
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Renamed automatically"));
    // The suggestion's capitals and spaces clean up to the name the file already has, so the field
    // shows the cleaned form and not the raw suggestion.
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("chrome-quarterly-revenue.png"));

    // Without the flag the field shows the name and the file keeps its own.
    row->updateSuggestedFilename(QStringLiteral("slack-standup.png"), false);
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("slack-standup.png"));
    EXPECT_EQ(FileUrl::lastPathComponent(row->fileURL()),
              QStringLiteral("chrome-quarterly-revenue.png"));

    // One typed character switches suggestions off for good.
    startEditing();
    // Moves the cursor to the end without selecting, so the key adds a character to the shown name
    // instead of replacing a selection.
    row->filenameField()->end(false);
    QTest::keyClick(row->filenameField(), Qt::Key_X);
    ASSERT_TRUE(row->userEditedFilename());
    const QString typed = row->filenameField()->text();
    const QUrl before = row->fileURL();
    row->updateSuggestedFilename(QStringLiteral("zoom-meeting.png"), true);
    // Not even the field's text may change, although the suggestion arrives with the rename flag
    // set; the unconfirmed typing is kept.
    EXPECT_EQ(row->filenameField()->text(), typed);
    EXPECT_EQ(row->fileURL(), before);
    EXPECT_EQ(count(ScreenshotRowAction::Kind::renamed), 1);
}

// Undo and trash.

TEST_F(RowFixture, UndoRestoresTheNameAndHidesTheButton) {
    row->updateSuggestedFilename(QStringLiteral("budget.png"), true);
    ASSERT_TRUE(row->pendingUndo());
    const UndoableAction change = *row->pendingUndo();
    // The click sends the recorded change to the receiver, which makes two actions after the
    // earlier rename. Restoring the file is a separate call, performUndo, made below with the same
    // change.
    row->undoButton()->click();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions.back(), ScreenshotRowAction::undo(row->id(), change));

    const std::optional<QUrl> restored = row->performUndo(change);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, url);
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("budget.png"))));
    EXPECT_EQ(row->fileURL(), url);
    EXPECT_EQ(row->thumbnailView()->fileURL(), url);
    EXPECT_EQ(row->filenameField()->text(), QStringLiteral("chrome-screen-20240315-142530.png"));
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Restored"));
    EXPECT_FALSE(row->pendingUndo());
    EXPECT_TRUE(row->undoButton()->isHidden());
}

TEST_F(RowFixture, UndoWhenTheOldNameIsTakenAgainChangesNothing) {
    row->updateSuggestedFilename(QStringLiteral("budget.png"), true);
    const UndoableAction change = *row->pendingUndo();
    // Another file takes the original name after the rename, so moving back would have to
    // overwrite it.
    ASSERT_TRUE(testing_support::writeFile(url.toLocalFile(), "newcomer"));
    EXPECT_FALSE(row->performUndo(change));
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Could not undo"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("budget.png"))));
    EXPECT_EQ(testing_support::readFile(url.toLocalFile()), QByteArray("newcomer"));
    // A failed undo keeps its button, unlike a successful one, which hides it.
    EXPECT_FALSE(row->undoButton()->isHidden());
}

TEST_F(RowFixture, TrashMovesTheFileAndRecordsTheUndo) {
    // Success returns both locations: where the file was and where it lies now. The undo needs the
    // pair to move it back.
    const std::optional<TrashResult> result = row->moveToTrash();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->originalURL, url);
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
    EXPECT_TRUE(QFile::exists(result->trashedURL.toLocalFile()));
    // The row follows the file into the trash instead of keeping a path that is now empty.
    EXPECT_EQ(row->fileURL(), result->trashedURL);
    EXPECT_EQ(row->pendingUndo(), UndoableAction::trash(url, result->trashedURL));
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Moved to Trash"));

    // The recorded change alone is enough to bring the file back to its old place.
    ASSERT_TRUE(row->performUndo(*row->pendingUndo()));
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));
}

TEST_F(RowFixture, TrashOfAVanishedFileFailsAndIsLogged) {
    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    // Earlier lines are dropped, so exactly one entry must come from the failed move.
    testing_support::clearLog();
    EXPECT_FALSE(row->moveToTrash());
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Trash failed"));
    EXPECT_EQ(row->fileURL(), url);
    EXPECT_FALSE(row->pendingUndo());
    const QStringList log = testing_support::logMessages();
    ASSERT_EQ(log.size(), 1);
    // Only the start is compared, up to the colon after the path; what follows it is left open.
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("trash failed ") + url.toLocalFile() +
                                  QStringLiteral(": ")));
}

TEST_F(RowFixture, LayoutFitsTheTrayWidthWithAndWithoutTheUndoButton) {
    row->resize(604, 72);
    row->show();
    for (bool undoShown : {false, true}) {
        row->undoButton()->setVisible(undoShown);
        QCoreApplication::processEvents();
        // Forces the layout to be computed now, so that the geometry read below reflects the
        // button just shown or hidden.
        row->surface()->layout()->activate();
        const QRect buttons = row->buttonStack()->geometry();
        // With Undo the buttons take 70 + 4 x 32 = 198, leaving 20 for the four gaps. Without it
        // they need only 128 plus gaps, yet the stack stays 208 wide instead of shrinking to its
        // content.
        EXPECT_EQ(buttons.width(), undoShown ? 218 : 208);
        // QRect::right() is the last column inside the rectangle, so the limit of 595 keeps the 8
        // columns from 596 to 603 free.
        EXPECT_LE(buttons.right(), 604 - 8 - 1);
        auto* textColumn = row->findChild<QWidget*>(QStringLiteral("textColumn"));
        EXPECT_GE(textColumn->width(), 250);
        // As right() still belongs to the column, this leaves at least 9 free pixels between the
        // text and the buttons.
        EXPECT_LE(textColumn->geometry().right() + 10, buttons.left());
        // The buttons themselves do not overlap and stay inside their stack.
        int previousRight = -1;
        for (QPushButton* b : {row->undoButton(), row->copyButton(), row->revealButton(),
                               row->trashButton(), row->dismissButton()}) {
            // A hidden Undo button takes no part in the layout, so its position says nothing about
            // the visible ones.
            if (b->isHidden()) continue;
            // Each button has to begin after the last column of the one before it; the starting
            // value of -1 lets the first one sit at x = 0.
            EXPECT_GT(b->x(), previousRight);
            EXPECT_LE(b->geometry().right(), buttons.width() - 1);
            previousRight = b->geometry().right();
        }
    }
}
