#include "fileops/UndoMove.h"

#include "core/FileUrl.h"
#include "fileops/ScreenshotTrash.h"
#include "host/FileSystem.h"

namespace UndoMove {

std::optional<QUrl> moveBack(const UndoableAction& action) {
    const QString current = FileUrl::standardized(action.currentUrl()).toLocalFile();
    const QString former = FileUrl::standardized(action.restoredUrl()).toLocalFile();
    // Never take a name back from a file that has it now, and only move what is still there.
    if (!host::exists(current) || host::exists(former)) return std::nullopt;

    const bool moved = action.isTrash()
                           ? ScreenshotTrash::putBack(action.trashedURL(), action.originalURL())
                           : bool(host::moveItem(current, former));
    if (!moved) return std::nullopt;
    return action.restoredUrl();
}

}  // namespace UndoMove
