#pragma once

#include <chrono>
#include <optional>

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include "core/UndoableAction.h"

// One screenshot in the tray, without its widgets: where its file is, the name being
// edited, the status message, and the rename, trash and undo that decide every name the
// file gets. The row view shows it and feeds it the user's typing; the tray controller
// drives it. Everything runs on the GUI thread.
class TrayItem final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayItem)
public:
    // What moved the file, so that a view can follow.
    enum class FileChange { renamed, trashed, restored };

    TrayItem(const QUuid& id, const QUrl& url, const QString& suggestedFilename,
             QObject* parent = nullptr);

    QUuid id() const { return m_id; }
    QUrl fileURL() const { return m_fileURL; }
    // The name as it stands in the name field.
    QString filename() const { return m_filename; }
    QString status() const { return m_status; }
    std::optional<UndoableAction> pendingUndo() const { return m_pendingUndo; }
    bool userEditedFilename() const { return m_userEditedFilename; }
    bool isRenaming() const { return m_isRenaming; }

    // The field's text changed, typed (`byUser`) or set; typing switches suggestions off.
    void setFilename(const QString& text, bool byUser);

    // Shows a message that clears itself after two seconds unless another one replaced it.
    void setStatus(const QString& text);

    // Takes a suggested name (and renames to it) unless the user has typed.
    void updateSuggestedFilename(const QString& filename, bool autoRename);
    // Return in the name field, and the end of its editing.
    void renameFromField();
    void endEditing();
    // Renames the file to the cleaned, free form of the name; none when nothing changed or
    // the move failed. Reports nothing: the caller does.
    std::optional<RenameResult> renameFile(
        const std::optional<QString>& successMessage = std::nullopt);
    QUrl uniqueURL(const QString& cleanedName) const;

    std::optional<TrashResult> moveToTrash();
    // The restored location exactly as the action holds it; none when the undo failed.
    std::optional<QUrl> performUndo(const UndoableAction& action);

    // Tests only: how long a transient status stays.
    void setStatusDurationForTesting(std::chrono::milliseconds duration);

Q_SIGNALS:
    // The item put a name into the field (a suggestion, or the file's name back).
    void filenameChanged(const QString& filename);
    // After the name field's new name, when the file moved.
    void fileURLChanged(const QUrl& url, TrayItem::FileChange change);
    void statusChanged(const QString& status);
    void pendingUndoChanged();
    // The file was renamed from the field or a suggestion.
    void renamed(const RenameResult& result);

private:
    void showFilename(const QString& filename);
    // A message that stays until the next one.
    void showStatus(const QString& text);
    void setPendingUndo(const std::optional<UndoableAction>& change);

    const QUuid m_id;
    QUrl m_fileURL;
    QString m_filename;
    QString m_status;
    std::optional<UndoableAction> m_pendingUndo;
    bool m_userEditedFilename = false;
    bool m_isRenaming = false;
    std::chrono::milliseconds m_statusDuration{2000};
};
