#include "tray/TrayController.h"

#include <algorithm>

#include <QEasingCurve>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/FileUrl.h"
#include "fileops/ClipboardWriter.h"
#include "host/desktop/MainScreen.h"
#include "host/desktop/Workspace.h"
#include "style/PaletteView.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "tray/FloatingTrayPanel.h"
#include "tray/ScreenshotRowView.h"

namespace {

// The placement rules measure from the bottom left of the primary screen, y growing
// upwards; Qt measures from the top left, y growing downwards. The one conversion, both
// ways (it is its own inverse).
QRect flipped(const QRect& rect, int screenBottom) {
    return QRect(rect.x(), screenBottom - rect.y() - rect.height(), rect.width(), rect.height());
}

// The system's ease-out curve: cubic Bézier (0, 0) (0.58, 1) (1, 1).
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

}  // namespace

TrayController::TrayController(QObject* parent)
    : QObject(parent), m_screenChanges(new host::ScreenChanges(this)) {
    // A panel that appears, moves or goes, or a screen that changes, moves the tray with it.
    connect(m_screenChanges, &host::ScreenChanges::changed, this, [this] {
        if (m_panel && m_panel->isVisible()) layoutPanel();
    });
}

TrayController::~TrayController() {
    // The rows' callbacks hold this controller weakly, but the rows die with the panel here.
    for (ScreenshotRowView* row : std::as_const(m_rows)) delete row;
    m_rows.clear();
}

FloatingTrayPanel* TrayController::panel() const {
    return m_panel.get();
}
QList<QUuid> TrayController::rowOrder() const {
    return m_rowOrder;
}
ScreenshotRowView* TrayController::row(const QUuid& itemID) const {
    return m_rows.value(itemID, nullptr);
}
TrayItem* TrayController::item(const QUuid& itemID) const {
    ScreenshotRowView* found = row(itemID);
    return found ? &found->item() : m_itemsWithoutRow.value(itemID, nullptr);
}
bool TrayController::hasPendingDismissal(const QUuid& itemID) const {
    return m_dismissalTasks.contains(itemID);
}

int TrayController::panelHeight(int rowCount) {
    return ScreenshotRowView::kHeight * rowCount + kRowSpacing * (std::max(rowCount, 1) - 1) +
           2 * kRowInset;
}

QRect TrayController::panelFrame(const QRect& visibleArea, int screenBottom, int rowCount,
                                 TrayPosition position) {
    const QRect visible = flipped(visibleArea, screenBottom);
    const int left = visible.x();
    const int right = visible.x() + visible.width();
    const int bottom = visible.y();
    const int top = visible.y() + visible.height();
    const int h = panelHeight(rowCount);

    const bool onRight =
        position == TrayPosition::bottomRight || position == TrayPosition::topRight;
    const bool onTop = position == TrayPosition::topRight || position == TrayPosition::topLeft;
    int x = onRight ? right - kPanelWidth - kScreenMargin : left + kScreenMargin;
    int y = onTop ? top - h - kScreenMargin : bottom + kScreenMargin;
    // Too small an area: the lower bounds win, 44 from the left and from the bottom.
    x = std::max(left + kScreenMargin, std::min(right - kPanelWidth - kScreenMargin, x));
    y = std::max(bottom + kScreenMargin, std::min(top - h - kScreenMargin, y));
    return flipped(QRect(x, y, kPanelWidth, h), screenBottom);
}

std::optional<std::chrono::milliseconds> TrayController::dismissalDelay(TrayDuration duration) {
    switch (duration) {
        case TrayDuration::fifteenSeconds:
            return std::chrono::seconds(15);
        case TrayDuration::sixtySeconds:
            return std::chrono::seconds(60);
        case TrayDuration::untilDismissed:
            return std::nullopt;
    }
    return std::nullopt;
}

void TrayController::createPanel() {
    m_panel = std::make_unique<FloatingTrayPanel>(QRect(0, 0, kPanelWidth, panelHeight(1)));
    m_panel->layout()->setSizeConstraint(QLayout::SetNoConstraint);

    auto* content = new PaletteView;
    content->setObjectName(QStringLiteral("trayContent"));
    content->setFillColor(PebbloraPalette::tray());
    content->setCornerRadius(14);
    content->setBorderWidth(1);
    content->setBorderColor(PebbloraStyle::withAlpha(PebbloraPalette::coral(), 0.18));

    m_stackView = new QVBoxLayout(content);
    // The panel's size comes from layoutPanel(), never from the rows' size hints.
    m_stackView->setSizeConstraint(QLayout::SetNoConstraint);
    m_stackView->setSpacing(kRowSpacing);
    m_stackView->setContentsMargins(kRowInset, kRowInset, kRowInset, kRowInset);
    m_panel->setContentView(content);
}

QUuid TrayController::addScreenshot(const QUrl& url, const QString& suggestedFilename) {
    const QUuid itemID = addItem(url, suggestedFilename);
    showItem(itemID);
    return itemID;
}

QUuid TrayController::addItem(const QUrl& url, const QString& suggestedFilename) {
    const QUuid itemID = QUuid::createUuid();
    auto* item = new TrayItem(itemID, url, suggestedFilename, this);
    // Its row reports its renames from now on; until then the item is heard here.
    connect(item, &TrayItem::renamed, this, [this, itemID](const RenameResult& result) {
        handle(ScreenshotRowAction::renamed(itemID, result));
    });
    m_itemsWithoutRow.insert(itemID, item);
    return itemID;
}

void TrayController::showItem(const QUuid& itemID) {
    TrayItem* item = m_itemsWithoutRow.take(itemID);
    if (!item) return;
    disconnect(item, &TrayItem::renamed, this, nullptr);
    if (!m_panel) createPanel();
    QPointer<TrayController> weakSelf(this);
    auto* row = new ScreenshotRowView(item, [weakSelf](const ScreenshotRowAction& action) {
        if (weakSelf) weakSelf->handle(action);
    });
    m_rows.insert(itemID, row);
    m_rowOrder.prepend(itemID);
    m_stackView->insertWidget(0, row);

    trimRows();
    updateFreshness();
    layoutPanel();
    m_panel->show();
    m_panel->raise();
    animateArrival(row);
    scheduleDismissal(itemID);
}

void TrayController::animateArrival(ScreenshotRowView* row) {
    row->setArrivalProgress(0.0);
    auto* animation = new QPropertyAnimation(row, "arrivalProgress", row);
    animation->setDuration(180);
    animation->setEasingCurve(easeOut());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TrayController::updateSuggestion(const QUuid& itemID, const QString& filename,
                                      bool autoRename) {
    if (TrayItem* target = item(itemID)) target->updateSuggestedFilename(filename, autoRename);
}

void TrayController::markNaming(const QUuid& itemID) {
    if (TrayItem* target = item(itemID))
        target->setStatus(QStringLiteral("Reading screen text..."));
}

std::optional<QUrl> TrayController::fileURL(const QUuid& itemID) const {
    if (TrayItem* target = item(itemID)) return target->fileURL();
    return std::nullopt;
}

bool TrayController::containsScreenshot(const QUrl& url) const {
    const QUrl wanted = FileUrl::standardized(url);
    return std::any_of(m_rows.cbegin(), m_rows.cend(),
                       [&](const ScreenshotRowView* row) {
                           return FileUrl::standardized(row->item().fileURL()) == wanted;
                       }) ||
           std::any_of(m_itemsWithoutRow.cbegin(), m_itemsWithoutRow.cend(),
                       [&](const TrayItem* item) {
                           return FileUrl::standardized(item->fileURL()) == wanted;
                       });
}

void TrayController::detachRow(ScreenshotRowView* row) {
    // Hiding the row that holds the focus would pass it on to another row's name field, its
    // text selected, and the next keys would rename that screenshot: the panel keeps it.
    if (QWidget* focused = m_panel->focusWidget(); focused && row->isAncestorOf(focused))
        m_panel->setFocus(Qt::OtherFocusReason);
    m_stackView->removeWidget(row);
    row->hide();
    // The row may be inside one of its own slots (close, trash, Escape).
    row->deleteLater();
}

void TrayController::trimRows() {
    while (m_rowOrder.size() > kMaximumRows) {
        const QUuid oldest = m_rowOrder.takeLast();
        ScreenshotRowView* row = m_rows.take(oldest);
        if (!row) break;
        // Its dismissal stays scheduled and finds no row when it fires.
        detachRow(row);
    }
}

void TrayController::updateFreshness() {
    for (qsizetype position = 0; position < m_rowOrder.size(); ++position)
        if (ScreenshotRowView* target = row(m_rowOrder.at(position)))
            target->setNewest(position == 0);
}

void TrayController::layoutPanel() {
    if (!m_panel) return;
    QScreen* screen = host::mainScreen();
    if (!screen) return;
    const QRect whole = screen->geometry();
    const QRect frame =
        panelFrame(host::visibleFrame(screen), whole.y() + whole.height(),
                   static_cast<int>(m_rowOrder.size()), PebbloraSettings::trayPosition());
    // On its screen before it moves there: a move across screens of different scales leaves
    // the window system's answers to the move before it in flight, read at the other scale.
    if (m_panel->screen() != screen) m_panel->setScreen(screen);
    m_panel->setGeometry(frame);
    m_panel->update();
}

void TrayController::scheduleDismissal(const QUuid& itemID) {
    const std::optional<std::chrono::milliseconds> delay =
        dismissalDelayFor ? dismissalDelayFor(PebbloraSettings::trayDuration()) : std::nullopt;
    if (!delay) return;
    auto* task = new QTimer(this);
    task->setSingleShot(true);
    // A coarse timer may fire 5 % early: three quarters of a second for 15 seconds.
    task->setTimerType(Qt::PreciseTimer);
    task->setInterval(*delay);
    QPointer<TrayController> weakSelf(this);
    connect(task, &QTimer::timeout, this, [weakSelf, itemID, task] {
        if (!weakSelf) return;
        weakSelf->removeRow(itemID);
        // A trimmed row's task finds no row; let it go all the same.
        if (weakSelf->m_dismissalTasks.value(itemID) == task) {
            weakSelf->m_dismissalTasks.remove(itemID);
            task->deleteLater();
        }
    });
    m_dismissalTasks.insert(itemID, task);
    task->start();
}

void TrayController::removeRow(const QUuid& itemID) {
    ScreenshotRowView* row = m_rows.take(itemID);
    if (!row) return;
    if (QTimer* task = m_dismissalTasks.take(itemID)) {
        task->stop();
        task->deleteLater();
    }
    m_rowOrder.removeAll(itemID);
    detachRow(row);
    if (!m_rows.isEmpty()) {
        updateFreshness();
        layoutPanel();
    } else if (m_panel) {
        m_panel->hide();
    }
}

void TrayController::handle(const ScreenshotRowAction& action) {
    using Kind = ScreenshotRowAction::Kind;
    if (action.kind == Kind::renamed) {
        // The row has already renamed its file; report without looking it up.
        if (!action.renameResult) return;
        if (onRenamed) onRenamed(action.renameResult->newURL);
        if (onRenameUndoable)
            onRenameUndoable(action.renameResult->oldURL, action.renameResult->newURL);
        return;
    }
    TrayItem* target = item(action.id);
    if (!target) return;
    switch (action.kind) {
        case Kind::copy:
            // The copy button always copies picture and file, whatever the setting says.
            target->setStatus(ClipboardWriter::copy(target->fileURL(), CopyBehavior::imageAndFile)
                                  ? QStringLiteral("Copied")
                                  : QStringLiteral("Could not copy"));
            break;
        case Kind::rename:
            if (std::optional<RenameResult> result = target->renameFile()) {
                if (onRenamed) onRenamed(result->newURL);
                if (onRenameUndoable) onRenameUndoable(result->oldURL, result->newURL);
            }
            break;
        case Kind::reveal:
            host::workspace().revealInFileBrowser(target->fileURL());
            break;
        case Kind::trash:
            if (std::optional<TrashResult> result = target->moveToTrash()) {
                if (onTrashUndoable) onTrashUndoable(result->originalURL, result->trashedURL);
                removeRow(action.id);
            }
            break;
        case Kind::undo:
            if (!action.undoAction) break;
            if (std::optional<QUrl> restored = target->performUndo(*action.undoAction))
                if (onUndoPerformed) onUndoPerformed(*action.undoAction, *restored);
            break;
        case Kind::close:
            removeRow(action.id);
            break;
        case Kind::renamed:
            break;
    }
}
