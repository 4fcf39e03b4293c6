/*
 * Fills a window with the recent screenshots and carries out the copy, reveal and trash requests
 * that come from it. A rebuild refreshes the shared list first, then hands the window a new view
 * whose callback leads back to handleRecentAction. The list and the undo history are held by
 * reference, so both must outlive the controller.
 */
#include "app/RecentWindowController.h"

#include <QPointer>

#include "app/UndoHistory.h"
#include "fileops/ClipboardWriter.h"
#include "fileops/ScreenshotTrash.h"
#include "folder/ScreenshotFolderResolver.h"
#include "host/desktop/Workspace.h"
#include "recent/RecentScreenshots.h"
#include "recent/RecentScreenshotsView.h"
#include "recent/RecentScreenshotsWindow.h"

RecentWindowController::RecentWindowController(RecentScreenshots& recent, UndoHistory& undoHistory,
                                               QObject* parent)
    : QObject(parent), m_recent(recent), m_undoHistory(undoHistory) {
    connect(&m_recent, &RecentScreenshots::changed, this,
            &RecentWindowController::refreshRecentWindow);
}

// Defined here because the header only forward-declares RecentScreenshotsWindow, and the
// unique_ptr needs the complete type to delete it.
RecentWindowController::~RecentWindowController() = default;

void RecentWindowController::showRecentScreenshots() {
    if (!m_window) m_window = std::make_unique<RecentScreenshotsWindow>();
    // What the user opens shows the folders as they are now, whoever wrote into them.
    m_recent.listWatchedFolders();
    refreshRecentWindow();
    m_window->present();
}

void RecentWindowController::refreshRecentWindow() {
    m_recent.refreshRecentURLsFromFolder();
    // Until the first show there is no window, so a change of the list ends here with the list
    // refreshed.
    if (!m_window) return;
    // The view's callback holds a guarded pointer, which turns null once the controller is
    // destroyed, so a late request does nothing.
    QPointer<RecentWindowController> self(this);
    m_window->setContentView(new RecentScreenshotsView(
        m_recent.recentURLs(), ScreenshotFolderResolver::currentScreenshotFolder(),
        [self](const RecentScreenshotAction& action) {
            if (self) self->handleRecentAction(action);
        },
        &m_window->thumbnails()));
}

void RecentWindowController::handleRecentAction(const RecentScreenshotAction& action) {
    switch (action.kind) {
        case RecentScreenshotAction::Kind::copy:
            // Picture and file, whatever the copy setting says; a failure shows nothing.
            ClipboardWriter::copy(action.url, CopyBehavior::imageAndFile);
            break;
        case RecentScreenshotAction::Kind::reveal:
            host::workspace().revealInFileBrowser(action.url);
            break;
        case RecentScreenshotAction::Kind::trash: {
            const ScreenshotTrash::Outcome outcome = ScreenshotTrash::move(action.url);
            if (!outcome) return;  // the card and the history stay as they are
            // Undo needs both places: where the file was and where the trash put it.
            m_undoHistory.pushUndo(UndoableAction::trash(action.url, outcome.url));
            // Saves, refreshes and, through changed(), rebuilds the window.
            m_recent.removeRecent(action.url);
            break;
        }
    }
}
