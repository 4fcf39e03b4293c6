#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QUrl>
#include <QUuid>
#include <QWidget>

#include "core/UndoableAction.h"
#include "tray/ScreenshotRowAction.h"

class ArrivalEffect;
class DraggableImageView;
class FilenameTextField;
class PaletteView;
class PebbloraLabel;
class QHBoxLayout;
class QPushButton;

// One row of the tray: accent bar, draggable thumbnail, NEW/EARLIER badge with a status
// line, the editable file name and the buttons. It follows its file through renames, trash
// and undo, and reports every user action through one callback.
class ScreenshotRowView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenshotRowView)
    Q_PROPERTY(qreal arrivalProgress READ arrivalProgress WRITE setArrivalProgress)
public:
    using ActionHandler = std::function<void(const ScreenshotRowAction&)>;

    ScreenshotRowView(const QUuid& id, const QUrl& url, const QString& suggestedFilename,
                      ActionHandler onAction, QWidget* parent = nullptr);
    ~ScreenshotRowView() override;

    QUuid id() const;
    QUrl fileURL() const;
    std::optional<UndoableAction> pendingUndo() const;
    bool userEditedFilename() const;
    bool isRenaming() const;

    // NEW with full colours, or EARLIER muted.
    void setNewest(bool newest);
    bool isNewest() const;
    // Shows a message that clears itself after two seconds unless another one replaced it.
    void setStatus(const QString& text);

    // Takes a suggested name into the field (and renames to it) unless the user has typed.
    void updateSuggestedFilename(const QString& filename, bool autoRename);
    // Renames the file to the cleaned, free form of the field's text; none when nothing
    // changed or the move failed.
    std::optional<RenameResult> renameFile(
        const std::optional<QString>& successMessage = std::nullopt);
    QUrl uniqueURL(const QString& cleanedName) const;

    std::optional<TrashResult> moveToTrash();
    // The restored location exactly as the action holds it; none when the undo failed.
    std::optional<QUrl> performUndo(const UndoableAction& action);

    // The arrival animation: 0 is transparent and 18 pixels to the right, 1 is in place.
    qreal arrivalProgress() const;
    void setArrivalProgress(qreal progress);
    // The row's opacity from its appearance (1 newest, 0.72 earlier), arrival aside.
    qreal opacity() const;
    // How far right of its place the row is drawn during arrival.
    int arrivalOffset() const;

    FilenameTextField* filenameField() const;
    PebbloraLabel* freshnessLabel() const;
    PebbloraLabel* statusLabel() const;
    DraggableImageView* thumbnailView() const;
    PaletteView* accentView() const;
    PaletteView* surface() const;
    QWidget* buttonStack() const;
    QPushButton* copyButton() const;
    QPushButton* revealButton() const;
    QPushButton* trashButton() const;
    QPushButton* dismissButton() const;
    // Made on first use, then always the same button.
    QPushButton* undoButton();

    // Tests only: how long a transient status stays.
    void setStatusDurationForTesting(std::chrono::milliseconds duration);

public Q_SLOTS:
    void copyTapped();
    void finderTapped();
    void trashTapped();
    void undoTapped();
    void closeTapped();
    void renameFromField();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void controlTextDidChange();
    void controlTextDidEndEditing();
    void configureThumbnail(const QUrl& url);
    void updateFileURL(const QUrl& url);
    void loadThumbnail(bool keepOnFailure);
    // The row's file is now at `url` (standardised).
    void followFile(const QUrl& url);
    QPushButton* iconButton(const QString& symbol, void (ScreenshotRowView::*action)(),
                            const QString& tooltip);
    void send(const ScreenshotRowAction& action);
    void applyOpacity();
    void placeSurface();

    const QUuid m_id;
    class CurrentFile;

    QUrl m_fileURL;
    std::shared_ptr<CurrentFile> m_currentFile;
    const ActionHandler m_onAction;
    PaletteView* m_surface;
    FilenameTextField* m_filenameField;
    PebbloraLabel* m_freshnessLabel;
    PebbloraLabel* m_statusLabel;
    DraggableImageView* m_thumbnailView;
    PaletteView* m_accentView;
    QWidget* m_buttonStack = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    QPushButton* m_undoButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_revealButton = nullptr;
    QPushButton* m_trashButton = nullptr;
    QPushButton* m_dismissButton = nullptr;
    ArrivalEffect* m_arrivalEffect;
    std::optional<UndoableAction> m_pendingUndo;
    bool m_userEditedFilename = false;
    bool m_isRenaming = false;
    bool m_isNewest = true;
    qreal m_opacity = 1.0;
    qreal m_arrivalProgress = 1.0;
    std::chrono::milliseconds m_statusDuration{2000};
};
