/*
 * Keeps a capped list of file changes and the menu item that offers to take back the newest. Both
 * ways of undoing announce the restored file, then refresh the item.
 */
#include "app/UndoHistory.h"

#include "fileops/UndoMove.h"

UndoHistory::UndoHistory(QObject* parent) : QObject(parent) {}

void UndoHistory::setUndoMenuItem(QAction* item) {
    m_menuItem = item;
}

void UndoHistory::pushUndo(const UndoableAction& action) {
    m_actions.append(action);
    // An eleventh entry pushes out one from the front, the oldest.
    if (m_actions.size() > kHistoryCap) m_actions.remove(0, m_actions.size() - kHistoryCap);
    updateUndoMenu();
}

void UndoHistory::updateUndoMenu() {
    if (!m_menuItem) return;
    m_menuItem->setEnabled(!m_actions.isEmpty());
    if (m_actions.isEmpty())
        m_menuItem->setText(QStringLiteral("Undo Last Action"));
    else
        m_menuItem->setText(m_actions.last().isRename() ? QStringLiteral("Undo Rename")
                                                        : QStringLiteral("Undo Trash"));
}

void UndoHistory::undoLastAction() {
    if (m_actions.isEmpty()) return;
    const UndoableAction action = m_actions.takeLast();
    // The entry is already off the list when the signal goes out.
    if (const std::optional<QUrl> url = UndoMove::moveBack(action)) Q_EMIT restored(*url);
    updateUndoMenu();
}

void UndoHistory::undoPerformed(const UndoableAction& action, const QUrl& restoredUrl) {
    Q_EMIT restored(restoredUrl);
    // Searched from the end; an entry the cap already dropped gives -1.
    const qsizetype index = m_actions.lastIndexOf(action);
    if (index >= 0) m_actions.removeAt(index);
    updateUndoMenu();
}
