/*
 * Keeps a capped list of undoable renames and trashes and refreshes the menu item after each push
 * or undo, whether the undo started here or elsewhere.
 */
#include "app/UndoHistory.h"

#include "fileops/UndoMove.h"

UndoHistory::UndoHistory(QObject* parent) : QObject(parent) {}

void UndoHistory::setUndoMenuItem(QAction* item) {
    menuItem = item;
}

void UndoHistory::pushUndo(const UndoableAction& action) {
    actions.append(action);
    // An eleventh entry makes the size 11, so 11 - 10 = 1 entry goes from the front, the oldest.
    if (actions.size() > historyCap) actions.remove(0, actions.size() - historyCap);
    updateUndoMenu();
}

void UndoHistory::updateUndoMenu() {
    if (!menuItem) return;
    menuItem->setEnabled(!actions.isEmpty());
    if (actions.isEmpty())
        menuItem->setText(QStringLiteral("Undo Last Action"));
    else
        menuItem->setText(actions.last().isRename() ? QStringLiteral("Undo Rename")
                                                    : QStringLiteral("Undo Trash"));
}

void UndoHistory::undoLastAction() {
    if (actions.isEmpty()) return;
    const UndoableAction action = actions.takeLast();
    if (const std::optional<QUrl> url = UndoMove::moveBack(action)) Q_EMIT restored(*url);
    updateUndoMenu();
}

void UndoHistory::undoPerformed(const UndoableAction& action, const QUrl& restoredURL) {
    Q_EMIT restored(restoredURL);
    // The index is -1 when the cap has already pushed the entry out; then only the signal and the
    // menu refresh remain.
    const qsizetype index = actions.lastIndexOf(action);
    if (index >= 0) actions.removeAt(index);
    updateUndoMenu();
}
