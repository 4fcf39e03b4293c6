#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QUrl>
#include <QUuid>

#include "core/PebbloraSettings.h"
#include "core/UndoableAction.h"
#include "tray/ScreenshotRowAction.h"

class FloatingTrayPanel;
namespace host {
class ScreenChanges;
}
class PaletteView;
class QTimer;
class QVBoxLayout;
class ScreenshotRowView;
class TrayItem;

// Owns the floating tray: one panel in a screen corner with the newest screenshots as rows,
// newest on top, at most three. Turns the rows' actions into file operations and reports.
class TrayController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayController)
public:
    static constexpr int kPanelWidth = 620;
    static constexpr int kRowSpacing = 6;
    static constexpr int kRowInset = 8;
    static constexpr int kScreenMargin = 44;
    static constexpr int kMaximumRows = 3;

    explicit TrayController(QObject* parent = nullptr);
    ~TrayController() override;

    // Adds a row for a new screenshot, creating or showing the panel; returns the row's id.
    QUuid addScreenshot(const QUrl& url, const QString& suggestedFilename);
    // The same in two steps, so that the file work waits for no widget: the item first, which
    // a suggestion can rename at once (reported as a row's rename is), then its row. The id
    // is the row's.
    QUuid addItem(const QUrl& url, const QString& suggestedFilename);
    void showItem(const QUuid& itemID);
    void updateSuggestion(const QUuid& itemID, const QString& filename, bool autoRename);
    void markNaming(const QUuid& itemID);
    std::optional<QUrl> fileURL(const QUuid& itemID) const;
    bool containsScreenshot(const QUrl& url) const;
    // Sizes the panel for its rows and puts it in the corner chosen in the settings.
    void layoutPanel();

    // Every action of every row arrives here.
    void handle(const ScreenshotRowAction& action);
    void removeRow(const QUuid& itemID);

    // The panel height for `rowCount` rows.
    static int panelHeight(int rowCount);
    // The panel's frame in a visible screen area, in Qt's top-left screen coordinates;
    // `screenBottom` is the bottom edge of the screen, where the placement rules'
    // bottom-left origin lies.
    static QRect panelFrame(const QRect& visibleArea, int screenBottom, int rowCount,
                            TrayPosition position);
    // The automatic dismissal delay; none for "until dismissed".
    static std::optional<std::chrono::milliseconds> dismissalDelay(TrayDuration duration);

    std::function<void(const QUrl& newURL)> onRenamed;
    std::function<void(const QUrl& oldURL, const QUrl& newURL)> onRenameUndoable;
    std::function<void(const QUrl& originalURL, const QUrl& trashedURL)> onTrashUndoable;
    std::function<void(const UndoableAction& action, const QUrl& restoredUrl)> onUndoPerformed;

    // Tests: choose the delay for a duration (the real one waits 15 or 60 seconds).
    std::function<std::optional<std::chrono::milliseconds>(TrayDuration)> dismissalDelayFor =
        &dismissalDelay;

    FloatingTrayPanel* panel() const;
    QList<QUuid> rowOrder() const;
    ScreenshotRowView* row(const QUuid& itemID) const;
    // What the row shows: its file, name and status; null when there is no such row.
    TrayItem* item(const QUuid& itemID) const;
    bool hasPendingDismissal(const QUuid& itemID) const;

private:
    void createPanel();
    void trimRows();
    void updateFreshness();
    void scheduleDismissal(const QUuid& itemID);
    void animateArrival(ScreenshotRowView* row);
    void detachRow(ScreenshotRowView* row);

    std::unique_ptr<FloatingTrayPanel> m_panel;
    QVBoxLayout* m_stackView = nullptr;
    QHash<QUuid, ScreenshotRowView*> m_rows;
    QHash<QUuid, TrayItem*> m_itemsWithoutRow;  // between addItem() and showItem()
    QList<QUuid> m_rowOrder;
    QHash<QUuid, QTimer*> m_dismissalTasks;
    host::ScreenChanges* m_screenChanges;
};
