#pragma once

#include <QObject>

#include <memory>

#include "recent/RecentScreenshotAction.h"

class RecentScreenshots;
class RecentScreenshotsWindow;
class UndoHistory;

// The recent screenshots window: built on first show, rebuilt from a refreshed list on every
// change of the list, and carrying out what its cards ask for.
class RecentWindowController final : public QObject {
    Q_OBJECT
public:
    RecentWindowController(RecentScreenshots& recent, UndoHistory& undoHistory,
                           QObject* parent = nullptr);
    ~RecentWindowController() override;
    Q_DISABLE_COPY_MOVE(RecentWindowController)

    void showRecentScreenshots();
    void refreshRecentWindow();
    void handleRecentAction(const RecentScreenshotAction& action);
    RecentScreenshotsWindow* window() const { return m_window.get(); }

private:
    RecentScreenshots& m_recent;
    UndoHistory& m_undoHistory;
    std::unique_ptr<RecentScreenshotsWindow> m_window;
};
