/*
 * Checks that UndoMove::moveBack reverses a rename or a trashing described by an UndoableAction.
 * On success it returns the URL the file went back to; otherwise its result is false and the files
 * stay as they were. The trash case runs ScreenshotTrash::move first, because the action needs the
 * URL at which the file ended up.
 */
#include "fileops/UndoMove.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fileops/ScreenshotTrash.h"
#include "host/FileSystem.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

QUrl at(const QString& path) {
    return QUrl::fromLocalFile(path);
}

}  // namespace

TEST(UndoMove, RenameGoesBackOnlyWhenTheFileIsThereAndItsOldNameIsFree) {
    const QString dir = makeTempDir(QStringLiteral("undo"));
    const QString oldPath = dir + QStringLiteral("/old.png"),
                  newPath = dir + QStringLiteral("/new.png");
    ASSERT_TRUE(writeFile(newPath, "moved"));
    const UndoableAction rename = UndoableAction::rename(at(oldPath), at(newPath));

    // An occupied old name must win over the undo: neither file may change.
    ASSERT_TRUE(writeFile(oldPath, "someone else"));
    EXPECT_FALSE(UndoMove::moveBack(rename));
    EXPECT_EQ(readFile(oldPath), QByteArray("someone else"));
    EXPECT_EQ(readFile(newPath), QByteArray("moved"));

    ASSERT_TRUE(QFile::remove(oldPath));
    // The same action works once the name is free, so the refusal used nothing up.
    EXPECT_EQ(UndoMove::moveBack(rename), at(oldPath));
    EXPECT_EQ(readFile(oldPath), QByteArray("moved"));
    EXPECT_FALSE(host::exists(newPath));

    // Gone from its new place: nothing to move.
    EXPECT_FALSE(UndoMove::moveBack(rename));
    EXPECT_EQ(readFile(oldPath), QByteArray("moved"));
}

TEST(UndoMove, TrashComesBackThroughPutBackUnlessTheTrashedFileIsGone) {
    const QString dir = makeTempDir(QStringLiteral("undo"));
    const QString original = dir + QStringLiteral("/shot.png");
    ASSERT_TRUE(writeFile(original, "picture"));
    const auto trashed = ScreenshotTrash::move(at(original));
    ASSERT_TRUE(trashed);
    const UndoableAction trash = UndoableAction::trash(at(original), trashed.url);

    EXPECT_EQ(UndoMove::moveBack(trash), at(original));
    EXPECT_EQ(readFile(original), QByteArray("picture"));
    EXPECT_FALSE(host::exists(trashed.url.toLocalFile()));

    // Trashed again, then emptied from the Trash by the user.
    const auto again = ScreenshotTrash::move(at(original));
    ASSERT_TRUE(again);
    // Deleting the file directly leaves nothing at the recorded URL, so the undo must fail without
    // creating the original.
    ASSERT_TRUE(QFile::remove(again.url.toLocalFile()));
    EXPECT_FALSE(UndoMove::moveBack(UndoableAction::trash(at(original), again.url)));
    EXPECT_FALSE(host::exists(original));
}
