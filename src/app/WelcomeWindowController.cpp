/*
 * Shows one welcome window, reused between shows, and acts on what is chosen in it. Setting
 * changes arrive as pop-up indexes and are stored as enum cases; three of the clicks are only
 * passed on. Closing merely hides the window, while dropping it makes the next show read a new
 * snapshot.
 */
#include "app/WelcomeWindowController.h"

#include "core/PebbloraSettings.h"
#include "host/LoginItemController.h"
#include "tray/TrayController.h"
#include "welcome/SystemCommands.h"
#include "welcome/WelcomeWindow.h"

WelcomeWindowController::WelcomeWindowController(TrayController& tray, QObject* parent)
    : QObject(parent), m_tray(tray) {}

WelcomeWindowController::~WelcomeWindowController() {
    // The window is created without a parent, so nothing else here deletes it. The pointer is null
    // when there is none, which delete accepts.
    delete m_window;
}

void WelcomeWindowController::showWelcome(const QUrl& folder) {
    // A window that already exists is presented as it is, and `folder` is then ignored.
    if (!m_window) {
        m_window = new WelcomeWindow(WelcomeSnapshot::read(folder));
        WelcomeWindow* window = m_window;
        using Self = WelcomeWindowController;
        // Signal to signal: the controller emits its own signal of the same name, as it does for
        // recent screenshots and the folder change.
        connect(window, &WelcomeWindow::makeInstantClicked, this, &Self::makeInstantClicked);
        connect(window, &WelcomeWindow::startAtLoginClicked, this, &Self::startAtLoginChanged);
        connect(window, &WelcomeWindow::recentScreenshotsClicked, this,
                &Self::recentScreenshotsClicked);
        connect(window, &WelcomeWindow::changeFolderClicked, this, &Self::changeFolderClicked);
        connect(window, &WelcomeWindow::copyBehaviorChosen, this, &Self::copyBehaviorChanged);
        connect(window, &WelcomeWindow::trayDurationChosen, this, &Self::trayDurationChanged);
        connect(window, &WelcomeWindow::trayPositionChosen, this, &Self::trayPositionChanged);
        connect(window, &WelcomeWindow::doneClicked, this, &Self::closeWelcome);
        connect(window, &WelcomeWindow::feedbackClicked, this, &Self::sendFeedback);
    }
    m_window->present();
}

void WelcomeWindowController::closeWelcome() {
    if (m_window) m_window->hide();
}

void WelcomeWindowController::dropWelcome() {
    if (!m_window) return;
    m_window->hide();
    // The command may have come from one of the window's own buttons.
    m_window->deleteLater();
    // Cleared by hand because deleteLater waits for the event loop; until then the weak pointer
    // would still be set, and showWelcome would present a window about to be deleted.
    m_window = nullptr;
}

WelcomeWindow* WelcomeWindowController::window() const {
    return m_window;
}

void WelcomeWindowController::copyBehaviorChanged(int index) {
    // An index outside the list, such as -1 for no selection, stores the setting's default.
    PebbloraSettings::setCopyBehavior(fromIndex<CopyBehavior>(index));
}

void WelcomeWindowController::trayDurationChanged(int index) {
    PebbloraSettings::setTrayDuration(fromIndex<TrayDuration>(index));
}

void WelcomeWindowController::trayPositionChanged(int index) {
    // Stored before the layout, so that a layout reading the setting finds the new corner.
    PebbloraSettings::setTrayPosition(fromIndex<TrayPosition>(index));
    m_tray.layoutPanel();
}

void WelcomeWindowController::startAtLoginChanged(Qt::CheckState state) {
    // Only a full check turns it on; a partial check counts as off.
    SystemCommands::setStartAtLogin(state == Qt::Checked, m_window);
    // A change that failed must not leave the box claiming it worked.
    if (m_window) m_window->showStartAtLogin(host::LoginItemController::isEnabled());
}

std::optional<QUrl> WelcomeWindowController::chooseScreenshotFolder() const {
    return SystemCommands::chooseScreenshotFolder(m_window);
}

void WelcomeWindowController::sendFeedback() {
    SystemCommands::sendFeedback();
}

void WelcomeWindowController::explainOnce(const QString& key, const QString& title,
                                          const QString& message) {
    SystemCommands::explainOnce(key, title, message, m_window);
}
