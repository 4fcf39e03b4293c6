// The recent screenshots window as the controller drives it: showing it, rebuilding its
// content from the refreshed list, and carrying out what its cards ask for.

#include <QPointer>

#include "app/PebbloraApp.h"
#include "fileops/ClipboardWriter.h"
#include "fileops/ScreenshotTrash.h"
#include "folder/ScreenshotFolderResolver.h"
#include "host/desktop/Workspace.h"
#include "recent/RecentScreenshots.h"
#include "recent/RecentScreenshotsView.h"
#include "recent/RecentScreenshotsWindow.h"

void PebbloraApp::showRecentScreenshots() {
    // The recent window takes the welcome window's place.
    closeWelcome();
    if (!m_recentWindow) m_recentWindow = std::make_unique<RecentScreenshotsWindow>();
    // What the user opens shows the folders as they are now, whoever wrote into them.
    m_recent->listWatchedFolders();
    refreshRecentWindow();
    m_recentWindow->present();
}

void PebbloraApp::refreshRecentWindow() {
    m_recent->refreshRecentURLsFromFolder();
    if (!m_recentWindow) return;
    QPointer<PebbloraApp> self(this);
    m_recentWindow->setContentView(new RecentScreenshotsView(
        m_recent->recentURLs(), ScreenshotFolderResolver::currentScreenshotFolder(),
        [self](const RecentScreenshotAction& action) {
            if (self) self->handleRecentAction(action);
        },
        &m_recentWindow->thumbnails()));
}

void PebbloraApp::handleRecentAction(const RecentScreenshotAction& action) {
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
            pushUndo(UndoableAction::trash(action.url, *outcome.url));
            // Saves, refreshes and, through changed(), rebuilds the window.
            m_recent->removeRecent(action.url);
            break;
        }
    }
}
