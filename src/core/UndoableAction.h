#pragma once

#include <QUrl>

// A change the application made to a file that can be taken back.
struct UndoableAction {
    enum class Kind { rename, trash };

    Kind kind;
    QUrl first;   // rename: oldURL; trash: originalURL
    QUrl second;  // rename: newURL; trash: trashedURL

    static UndoableAction rename(const QUrl& oldURL, const QUrl& newURL) {
        return {Kind::rename, oldURL, newURL};
    }
    static UndoableAction trash(const QUrl& originalURL, const QUrl& trashedURL) {
        return {Kind::trash, originalURL, trashedURL};
    }

    bool isRename() const { return kind == Kind::rename; }
    bool isTrash() const { return kind == Kind::trash; }
    const QUrl& oldURL() const { return first; }
    const QUrl& newURL() const { return second; }
    const QUrl& originalURL() const { return first; }
    const QUrl& trashedURL() const { return second; }

    // Where the file is now, and where undoing puts it back.
    const QUrl& currentUrl() const { return second; }
    const QUrl& restoredUrl() const { return first; }

    friend bool operator==(const UndoableAction&, const UndoableAction&) = default;
};

// A successful rename in a tray row.
struct RenameResult {
    QUrl oldURL;
    QUrl newURL;
    friend bool operator==(const RenameResult&, const RenameResult&) = default;
};

// A successful move to the Trash (or its fallback folder).
struct TrashResult {
    QUrl originalURL;
    QUrl trashedURL;
    friend bool operator==(const TrashResult&, const TrashResult&) = default;
};
