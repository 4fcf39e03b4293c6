#pragma once

#include <functional>
#include <memory>

#include <QUrl>
#include <QUuid>
#include <QWidget>

#include "picture/ThumbnailLoader.h"
#include "tray/ScreenshotRowAction.h"
#include "tray/TrayItem.h"

class ArrivalEffect;
class DraggableImageView;
class FilenameTextField;
class PaletteView;
class PebbloraLabel;
class QHBoxLayout;
class QPushButton;

// One row of the tray: accent bar, draggable thumbnail, NEW/EARLIER badge with a status
// line, the editable file name and the buttons. It shows its item (the file, its name and
// status, which it follows through renames, trash and undo), passes the user's typing to
// it, and reports every user action through one callback.
class ScreenshotRowView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenshotRowView)
    Q_PROPERTY(qreal arrivalProgress READ arrivalProgress WRITE setArrivalProgress)
public:
    using ActionHandler = std::function<void(const ScreenshotRowAction&)>;

    ScreenshotRowView(const QUuid& id, const QUrl& url, const QString& suggestedFilename,
                      ActionHandler onAction, QWidget* parent = nullptr);
    // Shows an item made before its row, as it stands now (its file, name, status and undo);
    // the row takes it over.
    ScreenshotRowView(TrayItem* item, ActionHandler onAction, QWidget* parent = nullptr);
    ~ScreenshotRowView() override;

    static constexpr int kHeight = 72;

    // The screenshot this row shows; it lives as long as the row.
    TrayItem& item() const;

    // NEW with full colours, or EARLIER muted.
    void setNewest(bool newest);
    bool isNewest() const;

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
    void configureThumbnail(const QUrl& url);
    void loadThumbnail(bool keepOnFailure);
    // The item's file moved.
    void followFile(const QUrl& url, TrayItem::FileChange change);
    QPushButton* iconButton(const QString& symbol, void (ScreenshotRowView::*action)(),
                            const QString& tooltip);
    void send(const ScreenshotRowAction& action);
    void applyOpacity();
    void placeSurface();

    TrayItem* m_item;
    ThumbnailLoader* m_thumbnails;
    std::shared_ptr<ThumbnailLoader::Location> m_location;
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
    bool m_isNewest = true;
    qreal m_opacity = 1.0;
    qreal m_arrivalProgress = 1.0;
};
