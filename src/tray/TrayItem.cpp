#include "tray/TrayItem.h"

#include <QScopeGuard>
#include <QTimer>

#include "core/FileUrl.h"
#include "fileops/ScreenshotRename.h"
#include "fileops/ScreenshotTrash.h"
#include "fileops/UndoMove.h"
#include "host/PebbloraLog.h"

TrayItem::TrayItem(const QUuid& id, const QUrl& url, const QString& suggestedFilename,
                   QObject* parent)
    : QObject(parent), m_id(id), m_fileURL(url), m_filename(suggestedFilename) {}

void TrayItem::setFilename(const QString& text, bool byUser) {
    m_filename = text;
    if (byUser) m_userEditedFilename = true;
}

void TrayItem::showFilename(const QString& filename) {
    m_filename = filename;
    Q_EMIT filenameChanged(filename);
}

void TrayItem::showStatus(const QString& text) {
    m_status = text;
    Q_EMIT statusChanged(text);
}

void TrayItem::setStatus(const QString& text) {
    showStatus(text);
    // Cleared only if no other message took its place meanwhile.
    QTimer::singleShot(m_statusDuration, this, [this, text] {
        if (m_status == text) showStatus(QString());
    });
}

void TrayItem::setStatusDurationForTesting(std::chrono::milliseconds duration) {
    m_statusDuration = duration;
}

void TrayItem::setPendingUndo(const std::optional<UndoableAction>& change) {
    m_pendingUndo = change;
    Q_EMIT pendingUndoChanged();
}

void TrayItem::updateSuggestedFilename(const QString& filename, bool autoRename) {
    if (m_userEditedFilename) return;
    showFilename(filename);
    if (!autoRename) return;
    if (std::optional<RenameResult> result = renameFile(QStringLiteral("Renamed automatically")))
        Q_EMIT renamed(*result);
}

void TrayItem::renameFromField() {
    if (std::optional<RenameResult> result = renameFile()) Q_EMIT renamed(*result);
}

void TrayItem::endEditing() {
    // A trashed file keeps the name its trash entry records: a half-typed name that ends
    // its editing as the row leaves must not rename it inside the trash.
    if (m_pendingUndo && m_pendingUndo->isTrash()) return;
    // Return also ends editing; by then the first call has renamed and this one finds
    // nothing to change.
    renameFromField();
}

QUrl TrayItem::uniqueURL(const QString& cleanedName) const {
    return ScreenshotRename::uniqueURL(m_fileURL, cleanedName);
}

std::optional<RenameResult> TrayItem::renameFile(const std::optional<QString>& successMessage) {
    if (m_isRenaming) return std::nullopt;
    m_isRenaming = true;
    const auto done = qScopeGuard([this] { m_isRenaming = false; });

    const QString currentName = FileUrl::lastPathComponent(m_fileURL);
    const ScreenshotRename::Plan plan = ScreenshotRename::plan(m_fileURL, m_filename);
    if (plan.unchanged || FileUrl::sameFile(plan.target, m_fileURL)) {
        showFilename(currentName);
        return std::nullopt;
    }
    const std::optional<RenameResult> moved =
        ScreenshotRename::moveToTarget(m_fileURL, plan.target, plan.cleanedName);
    if (!moved) {
        showFilename(currentName);
        setStatus(QStringLiteral("Rename failed"));
        return std::nullopt;
    }

    const QUrl oldURL = m_fileURL;
    const QUrl target = moved->newURL;
    m_fileURL = target;
    const QString newName = FileUrl::lastPathComponent(target);
    showFilename(newName);
    Q_EMIT fileURLChanged(target, FileChange::renamed);
    setPendingUndo(UndoableAction::rename(oldURL, target));
    showStatus(successMessage ? *successMessage : QStringLiteral("Saved as ") + newName);
    return RenameResult{oldURL, target};
}

std::optional<TrashResult> TrayItem::moveToTrash() {
    const QUrl originalURL = m_fileURL;
    const ScreenshotTrash::Outcome outcome = ScreenshotTrash::move(originalURL);
    if (!outcome) {
        host::PebbloraLog::write(QStringLiteral("trash failed ") +
                                 host::PebbloraLog::printablePath(originalURL.toLocalFile()) +
                                 QStringLiteral(": ") + outcome.message);
        setStatus(QStringLiteral("Trash failed"));
        return std::nullopt;
    }
    const QUrl trashedURL = FileUrl::standardized(outcome.url);
    m_fileURL = trashedURL;
    Q_EMIT fileURLChanged(trashedURL, FileChange::trashed);
    setPendingUndo(UndoableAction::trash(originalURL, trashedURL));
    showStatus(QStringLiteral("Moved to Trash"));
    return TrashResult{originalURL, trashedURL};
}

std::optional<QUrl> TrayItem::performUndo(const UndoableAction& action) {
    if (!UndoMove::moveBack(action)) {
        setStatus(QStringLiteral("Could not undo"));
        return std::nullopt;
    }
    const QUrl destination = action.restoredUrl();
    m_fileURL = FileUrl::standardized(destination);
    showFilename(FileUrl::lastPathComponent(destination));
    Q_EMIT fileURLChanged(m_fileURL, FileChange::restored);
    setPendingUndo(std::nullopt);
    setStatus(QStringLiteral("Restored"));
    return destination;
}
