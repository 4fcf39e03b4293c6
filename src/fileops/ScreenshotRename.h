#pragma once

#include <optional>

#include <QString>
#include <QUrl>

#include "core/UndoableAction.h"

// The file work of renaming a screenshot within its folder; the row keeps the widget work.
namespace ScreenshotRename {

// The URL to rename `fileURL` to for an already cleaned name: the name itself when it is
// free or already the file's own, else "<base>-2.<ext>", "-3", ... with no upper limit.
QUrl uniqueURL(const QUrl& fileURL, const QString& cleanedName);

struct Plan {
    QString cleanedName;  // sanitize(proposed, fallback: current name)
    QUrl target;          // uniqueURL(fileURL, cleanedName)
    bool unchanged;       // target is the file's own URL: nothing to do
};

// Cleans `proposedName` against the current file name and picks the free target.
Plan plan(const QUrl& fileURL, const QString& proposedName);

// Moves the file to `target`, the free name found for `cleanedName`, never overwriting: if
// another file takes the target between the check and the move, the next free number of
// `cleanedName` is tried. None when the move fails.
std::optional<RenameResult> moveToTarget(const QUrl& fileURL, const QUrl& target,
                                         const QString& cleanedName);

// plan() then moveToTarget(); none when nothing changes or the move fails.
std::optional<RenameResult> rename(const QUrl& fileURL, const QString& proposedName);

}  // namespace ScreenshotRename
