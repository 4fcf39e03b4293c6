#pragma once

#include <optional>

#include <QUrl>

#include "core/UndoableAction.h"

// Takes a rename or a trash back on disk: only when the file is still where the action
// left it and its former place is free. Returns the restored URL, or none.
namespace UndoMove {

std::optional<QUrl> moveBack(const UndoableAction& action);

}  // namespace UndoMove
