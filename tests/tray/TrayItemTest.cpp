// A tray item without its row: the names it gives the file, its trash and undo, its status.

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "core/FileUrl.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "tray/TrayItem.h"

using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

// Holds one item on a real file and collects what its renamed signal reports, so that the disk,
// the item's state and the reports can be checked against each other. With no row attached, the
// tests call the setters and rename methods themselves.
struct Item : ::testing::Test {
    void SetUp() override {
        folder = testing_support::makeTempDir(QStringLiteral("shots"));
        url = widget_testing::writePicture(folder,
                                           QStringLiteral("chrome-screen-20240315-142530.png"));
        ASSERT_FALSE(url.isEmpty());
        item = std::make_unique<TrayItem>(QUuid::createUuid(), url,
                                          QStringLiteral("chrome-screen-20240315-142530.png"));
        QObject::connect(item.get(), &TrayItem::renamed,
                         [this](const RenameResult& result) { renames.push_back(result); });
    }

    // The user types `text` into the name field and presses Return.
    void typeAndReturn(const QString& text) {
        // The flag marks the text as typed by the user, which stops later suggestions. The text
        // has to be set first, because renameFromField works on what the field holds.
        item->setFilename(text, true);
        item->renameFromField();
    }

    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }

    QString folder;
    QUrl url;
    std::unique_ptr<TrayItem> item;
    std::vector<RenameResult> renames;
};

}  // namespace

TEST_F(Item, TransientStatusClearsOnlyIfUnchanged) {
    // Each message keeps the duration set when it was shown, so the order of the clearings
    // is fixed without measuring time.
    item->setStatusDurationForTesting(0ms);
    // "Copied" is due for clearing after 0 ms and "Restored" after 1 s, but no timer runs until
    // events are processed, so both texts are set before either clearing happens.
    item->setStatus(QStringLiteral("Copied"));
    item->setStatusDurationForTesting(1s);
    item->setStatus(QStringLiteral("Restored"));
    // The first clearing finds another text and leaves it.
    testing_support::processEventsFor(50ms);
    EXPECT_EQ(item->status(), QStringLiteral("Restored"));
    // "Restored" is still cleared by its own 1 s timer, well inside the limit.
    EXPECT_TRUE(waitUntil([&] { return item->status().isEmpty(); }, 5s));

    // Two identical messages: the first one's clearing empties the line, long before the
    // second one's.
    item->setStatusDurationForTesting(400ms);
    item->setStatus(QStringLiteral("Copied"));
    item->setStatusDurationForTesting(60s);
    item->setStatus(QStringLiteral("Copied"));
    // The wait gives up after 5 s, far short of the second message's 60 s, so an empty line can
    // only come from the 400 ms clearing.
    EXPECT_TRUE(waitUntil([&] { return item->status().isEmpty(); }, 5s));
}

// The cases share one item and run as a chain: each starts from the name the one before left. The
// file goes from the screenshot name to quarterly-report.png, notes.txt, again.png and
// taken-2.png, and the last two cases leave it there. Reordering them changes what they start
// from.
TEST_F(Item, TypedNamesTable) {
    // Occupies the name that the "Taken" case cleans to. Its content is read again at the end to
    // show that the rename went round this file and not over it.
    ASSERT_TRUE(testing_support::writeFile(path(QStringLiteral("taken.png")), "x"));
    struct Case {
        QString typed;
        QString expected;  // empty: nothing changes
    };
    const Case cases[] = {
        {QStringLiteral("Quarterly Report"),
         QStringLiteral("quarterly-report.png")},  // cleaned, the extension kept
        {QStringLiteral("notes.TXT"),
         QStringLiteral("notes.txt")},  // a typed extension wins, lower-cased
        {QStringLiteral("again.png"), QStringLiteral("again.png")},
        {QStringLiteral("Taken"),
         QStringLiteral("taken-2.png")},         // a collision gets the next number
        {QString(), QString()},                  // empty: the field shows the name again
        {QStringLiteral("!!! ..."), QString()},  // nothing usable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Read afresh in each round, since the previous case may have moved the file.
        const QUrl before = item->fileURL();
        const QString beforeName = FileUrl::lastPathComponent(before);
        // Cleared so that a size of 1 below counts this case's report alone.
        renames.clear();
        typeAndReturn(c.typed);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(renames.empty());
            EXPECT_EQ(item->fileURL(), before);
            // The field falls back to the file's current name, not to the text just typed.
            EXPECT_EQ(item->filename(), beforeName);
        } else {
            ASSERT_EQ(renames.size(), 1u);
            EXPECT_EQ(renames[0], (RenameResult{before, QUrl::fromLocalFile(path(c.expected))}));
            EXPECT_EQ(FileUrl::lastPathComponent(item->fileURL()), c.expected);
            EXPECT_EQ(item->filename(), c.expected);
            EXPECT_EQ(item->status(), QStringLiteral("Saved as ") + c.expected);
            // The pending undo leads back one step, to the name this case started from, not to the
            // first name in the chain.
            EXPECT_EQ(item->pendingUndo(), UndoableAction::rename(before, item->fileURL()));
            EXPECT_TRUE(QFile::exists(path(c.expected)));
            EXPECT_FALSE(QFile::exists(before.toLocalFile()));
        }
        // Checked after both outcomes: the renaming state must also end when nothing was renamed.
        EXPECT_FALSE(item->isRenaming());
    }
    EXPECT_EQ(testing_support::readFile(path(QStringLiteral("taken.png"))), QByteArray("x"));
}

TEST_F(Item, RenameOfAVanishedFileFailsAndRestoresTheField) {
    // Removed behind the item's back, so the name itself is usable and it is the move on disk that
    // fails.
    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    typeAndReturn(QStringLiteral("budget"));
    EXPECT_EQ(item->status(), QStringLiteral("Rename failed"));
    // The typed "budget" is dropped, and the field again agrees with the unchanged file URL.
    EXPECT_EQ(item->filename(), QStringLiteral("chrome-screen-20240315-142530.png"));
    EXPECT_EQ(item->fileURL(), url);
    EXPECT_TRUE(renames.empty());
    // No rename took place, so there is nothing to offer for undoing.
    EXPECT_FALSE(item->pendingUndo());
}

TEST_F(Item, SuggestionsRenameUntilTheUserTypes) {
    // The true flag lets a suggestion rename the file at once, not just fill the field.
    item->updateSuggestedFilename(QStringLiteral("chrome-quarterly-revenue.png"), true);
    EXPECT_EQ(FileUrl::lastPathComponent(item->fileURL()),
              QStringLiteral("chrome-quarterly-revenue.png"));
    EXPECT_EQ(item->status(), QStringLiteral("Renamed automatically"));
    EXPECT_EQ(renames.size(), 1u);

    // A suggestion that cleans to the current name changes nothing; the message stays.
    item->updateSuggestedFilename(QStringLiteral("Chrome Quarterly Revenue.png"), true);
    // Lower-casing and hyphens turn the suggestion into chrome-quarterly-revenue.png, the name the
    // file already has, so no second report is added.
    EXPECT_EQ(renames.size(), 1u);
    EXPECT_EQ(item->status(), QStringLiteral("Renamed automatically"));
    EXPECT_EQ(item->filename(), QStringLiteral("chrome-quarterly-revenue.png"));

    // Without the flag the field shows the name and the file keeps its own.
    item->updateSuggestedFilename(QStringLiteral("slack-standup.png"), false);
    EXPECT_EQ(item->filename(), QStringLiteral("slack-standup.png"));
    EXPECT_EQ(FileUrl::lastPathComponent(item->fileURL()),
              QStringLiteral("chrome-quarterly-revenue.png"));

    // A name set without typing leaves suggestions on; one typed character turns them off.
    item->setFilename(QStringLiteral("set"), false);
    EXPECT_FALSE(item->userEditedFilename());
    item->setFilename(QStringLiteral("setx"), true);
    ASSERT_TRUE(item->userEditedFilename());
    const QUrl before = item->fileURL();
    // Created after "setx" is in place, so it counts only signals caused by the suggestion that
    // must be ignored.
    QSignalSpy shown(item.get(), &TrayItem::filenameChanged);
    item->updateSuggestedFilename(QStringLiteral("zoom-meeting.png"), true);
    EXPECT_EQ(item->filename(), QStringLiteral("setx"));
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(item->fileURL(), before);
    // Still the single report from the first suggestion; neither the unflagged one nor the refused
    // one renamed the file.
    EXPECT_EQ(renames.size(), 1u);
}

// The slot runs directly inside the emitting call, so fileURLChanged reaches it while the outer
// rename is still under way. That lets the test start a second rename at the one moment when it
// must be refused.
TEST_F(Item, ASecondRenameDuringOneChangesNothing) {
    bool tried = false;
    std::optional<RenameResult> inner;
    QObject::connect(item.get(), &TrayItem::fileURLChanged, item.get(), [&] {
        // Lets the nested attempt happen once, even if the signal is emitted again.
        if (tried) return;
        tried = true;
        item->setFilename(QStringLiteral("other"), true);
        inner = item->renameFile();
    });
    item->setFilename(QStringLiteral("budget"), true);
    ASSERT_TRUE(item->renameFile());
    // Without this check, an empty inner result could also mean that the slot never ran.
    EXPECT_TRUE(tried);
    EXPECT_FALSE(inner) << "a rename started inside another";
    EXPECT_EQ(FileUrl::lastPathComponent(item->fileURL()), QStringLiteral("budget.png"));
    EXPECT_FALSE(item->isRenaming());
}

TEST_F(Item, UndoRestoresTheName) {
    item->updateSuggestedFilename(QStringLiteral("budget.png"), true);
    // Stops the test here if nothing is pending, since the next line dereferences it.
    ASSERT_TRUE(item->pendingUndo());
    const std::optional<QUrl> restored = item->performUndo(*item->pendingUndo());
    ASSERT_TRUE(restored);
    // The returned URL is where the file now lies, which has to be the original place.
    EXPECT_EQ(*restored, url);
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("budget.png"))));
    EXPECT_EQ(item->fileURL(), url);
    EXPECT_EQ(item->filename(), QStringLiteral("chrome-screen-20240315-142530.png"));
    EXPECT_EQ(item->status(), QStringLiteral("Restored"));
    // A completed undo is used up and cannot be performed a second time.
    EXPECT_FALSE(item->pendingUndo());
}

TEST_F(Item, UndoWhenTheOldNameIsTakenAgainChangesNothing) {
    item->updateSuggestedFilename(QStringLiteral("budget.png"), true);
    // A copy, so that the pending undo can still be compared with it after the failed attempt.
    const UndoableAction change = *item->pendingUndo();
    // Another file takes the original name, so undoing would have to overwrite it.
    ASSERT_TRUE(testing_support::writeFile(url.toLocalFile(), "newcomer"));
    EXPECT_FALSE(item->performUndo(change));
    EXPECT_EQ(item->status(), QStringLiteral("Could not undo"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("budget.png"))));
    EXPECT_EQ(testing_support::readFile(url.toLocalFile()), QByteArray("newcomer"));
    // The renamed file was not moved back, so the undo stays pending.
    EXPECT_EQ(item->pendingUndo(), change);
}

TEST_F(Item, TrashMovesTheFileAndRecordsTheUndo) {
    const std::optional<TrashResult> result = item->moveToTrash();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->originalURL, url);
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
    EXPECT_TRUE(QFile::exists(result->trashedURL.toLocalFile()));
    // The item follows its file into the trash; the pending undo holds both places, so it can
    // bring the file back.
    EXPECT_EQ(item->fileURL(), result->trashedURL);
    EXPECT_EQ(item->pendingUndo(), UndoableAction::trash(url, result->trashedURL));
    EXPECT_EQ(item->status(), QStringLiteral("Moved to Trash"));

    // A name typed before the trash, its editing ending as the row leaves, renames nothing
    // in the trash.
    item->setFilename(QStringLiteral("half"), true);
    // Ending an edit is the moment a typed name would be applied, so a rename would show up here
    // if the item still allowed one.
    item->endEditing();
    EXPECT_TRUE(renames.empty());
    EXPECT_EQ(item->fileURL(), result->trashedURL);

    // The leftover text "half" has no influence: the file returns to its original path.
    ASSERT_TRUE(item->performUndo(*item->pendingUndo()));
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));
}

TEST_F(Item, TrashOfAVanishedFileFailsAndIsLogged) {
    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    // Cleared just before the attempt, so the single message expected below belongs to it.
    testing_support::clearLog();
    EXPECT_FALSE(item->moveToTrash());
    EXPECT_EQ(item->status(), QStringLiteral("Trash failed"));
    EXPECT_EQ(item->fileURL(), url);
    EXPECT_FALSE(item->pendingUndo());
    const QStringList log = testing_support::logMessages();
    ASSERT_EQ(log.size(), 1);
    // Only the fixed part and the path are compared; the reason after the colon is left open.
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("trash failed ") + url.toLocalFile() +
                                  QStringLiteral(": ")));
}
