// The welcome window and the system commands it leads to.

#include "app/PebbloraApp.h"

#include "folder/ScreenshotFolderResolver.h"
#include "host/LoginItemController.h"
#include "tray/TrayController.h"
#include "welcome/SystemCommands.h"
#include "welcome/WelcomeWindow.h"

void PebbloraApp::optimizeScreenshotSpeed() {
    SystemCommands::disableScreenshotThumbnail();
    // The window takes its snapshot when it is built, so the old one has to go before showWelcome
    // can show the state after the command.
    dropWelcome();
    showWelcome(ScreenshotFolderResolver::currentScreenshotFolder());
}

void PebbloraApp::showWelcome(const QUrl& folder) {
    Q_EMIT welcomeRequested(folder);
    if (!m_welcomeWindow) {
        // The folder reaches the window only here. With a window already present, a call for
        // another folder brings up the old snapshot, which is why callers that changed something
        // call dropWelcome first.
        m_welcomeWindow = new WelcomeWindow(WelcomeSnapshot::read(folder));
        WelcomeWindow* window = m_welcomeWindow;
        // Connected once per window, inside this branch, so presenting the same window again does
        // not make a click run its slot twice.
        connect(window, &WelcomeWindow::makeInstantClicked, this,
                &PebbloraApp::optimizeScreenshotSpeed);
        connect(window, &WelcomeWindow::startAtLoginClicked, this,
                &PebbloraApp::startAtLoginChanged);
        connect(window, &WelcomeWindow::recentScreenshotsClicked, this,
                &PebbloraApp::showRecentScreenshots);
        connect(window, &WelcomeWindow::changeFolderClicked, this,
                &PebbloraApp::changeScreenshotFolder);
        connect(window, &WelcomeWindow::copyBehaviorChosen, this,
                &PebbloraApp::copyBehaviorChanged);
        connect(window, &WelcomeWindow::trayDurationChosen, this,
                &PebbloraApp::trayDurationChanged);
        connect(window, &WelcomeWindow::trayPositionChosen, this,
                &PebbloraApp::trayPositionChanged);
        connect(window, &WelcomeWindow::doneClicked, this, &PebbloraApp::closeWelcome);
        connect(window, &WelcomeWindow::feedbackClicked, this, &PebbloraApp::sendFeedback);
    }
    m_welcomeWindow->present();
}

// Hides without deleting: the next showWelcome presents the same window with its old snapshot.
void PebbloraApp::closeWelcome() {
    if (m_welcomeWindow) m_welcomeWindow->hide();
}

void PebbloraApp::dropWelcome() {
    if (!m_welcomeWindow) return;
    m_welcomeWindow->hide();
    // The command may have come from one of the window's own buttons.
    m_welcomeWindow->deleteLater();
    // Cleared at once although the deletion waits for the event loop, so a showWelcome right after
    // this builds a new window instead of presenting the one about to go.
    m_welcomeWindow = nullptr;
}

void PebbloraApp::copyBehaviorChanged(int index) {
    // The index counts in the order of allCases: 2 stores file, while -1 or 4 stores none.
    PebbloraSettings::setCopyBehavior(fromIndex(index, CopyBehavior::none));
}

void PebbloraApp::trayDurationChanged(int index) {
    PebbloraSettings::setTrayDuration(fromIndex(index, TrayDuration::sixtySeconds));
}

void PebbloraApp::trayPositionChanged(int index) {
    PebbloraSettings::setTrayPosition(fromIndex(index, TrayPosition::bottomRight));
    m_trayController->layoutPanel();
}

void PebbloraApp::startAtLoginChanged(Qt::CheckState state) {
    // Only a full check counts as on; a partially checked state switches the login start off.
    SystemCommands::setStartAtLogin(state == Qt::Checked, m_welcomeWindow);
    // A change that failed must not leave the box claiming it worked.
    if (m_welcomeWindow) m_welcomeWindow->showStartAtLogin(LoginItemController::isEnabled());
}

void PebbloraApp::changeScreenshotFolder() {
    const std::optional<QUrl> folder = SystemCommands::chooseScreenshotFolder(m_welcomeWindow);
    // Without a chosen folder the setting, the watchers and the window stay as they are.
    if (!folder) return;
    ScreenshotFolderResolver::setScreenshotFolder(*folder);
    // Replaces the whole watch list with this one folder, counting every picture; watchers on
    // other folders are stopped.
    startWatching(*folder);
    dropWelcome();
    showWelcome(*folder);
}

void PebbloraApp::sendFeedback() {
    SystemCommands::sendFeedback();
}

void PebbloraApp::explainOnce(const QString& key, const QString& title, const QString& message) {
    SystemCommands::explainOnce(key, title, message, m_welcomeWindow);
}

WelcomeWindow* PebbloraApp::welcomeWindow() const {
    return m_welcomeWindow;
}
