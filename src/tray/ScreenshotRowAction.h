#pragma once

#include <optional>

#include <QUuid>

#include "core/UndoableAction.h"

// What a tray row asks its owner to do. Every action names its row; `renamed` also carries
// the rename, `undo` the change to take back.
struct ScreenshotRowAction {
    enum class Kind { copy, rename, renamed, reveal, trash, undo, close };

    Kind kind;
    QUuid id;
    std::optional<RenameResult> renameResult;  // renamed only
    std::optional<UndoableAction> undoAction;  // undo only

    static ScreenshotRowAction copy(const QUuid& id) { return {Kind::copy, id, {}, {}}; }
    static ScreenshotRowAction rename(const QUuid& id) { return {Kind::rename, id, {}, {}}; }
    static ScreenshotRowAction renamed(const QUuid& id, const RenameResult& result) {
        return {Kind::renamed, id, result, {}};
    }
    static ScreenshotRowAction reveal(const QUuid& id) { return {Kind::reveal, id, {}, {}}; }
    static ScreenshotRowAction trash(const QUuid& id) { return {Kind::trash, id, {}, {}}; }
    static ScreenshotRowAction undo(const QUuid& id, const UndoableAction& action) {
        return {Kind::undo, id, {}, action};
    }
    static ScreenshotRowAction close(const QUuid& id) { return {Kind::close, id, {}, {}}; }

    friend bool operator==(const ScreenshotRowAction&, const ScreenshotRowAction&) = default;
};
