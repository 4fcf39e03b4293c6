#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "core/UndoableAction.h"

// The last renames and trashes, newest last, at most ten; not kept across launches.
// Drives the "Undo Last Action" menu item.
class UndoHistory final : public QObject {
    Q_OBJECT
public:
    static constexpr int kHistoryCap = 10;

    explicit UndoHistory(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(UndoHistory)

    const QList<UndoableAction>& undoActions() const { return m_actions; }

    // Held weakly: once the item is gone, updates do nothing.
    void setUndoMenuItem(QAction* item);
    QAction* undoMenuItem() const { return m_menuItem; }

    // Appends (duplicates too), keeps the newest ten, updates the menu item.
    void pushUndo(const UndoableAction& action);
    // Enabled exactly when there is something to undo; the title names it.
    void updateUndoMenu();
    // Takes the newest entry off and moves its file back when that is still possible;
    // the entry is dropped either way, silently.
    void undoLastAction();
    // A row took `action` back itself, restoring `restoredUrl`: drops the last equal entry.
    void undoPerformed(const UndoableAction& action, const QUrl& restoredUrl);

Q_SIGNALS:
    // A file is back at `url`: the owner tells the watcher to ignore it and adds it to the
    // recent list. Emitted before the history and the menu change.
    void restored(const QUrl& url);

private:
    QList<UndoableAction> m_actions;
    QPointer<QAction> m_menuItem;
};
