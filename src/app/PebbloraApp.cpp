/*
 * Ties together the tray icon and its menu, the screenshot intake, the recent list, the undo
 * history and the welcome window. The constructor creates the collaborators and connects their
 * signals; the icon, the menu and the watching of folders come only with
 * applicationDidFinishLaunching, and applicationWillTerminate stops the intake again. Many methods
 * just hand over to one collaborator. Those with steps of their own combine several, and there the
 * order matters, as when a setting is changed before the welcome window is rebuilt.
 */
#include "app/PebbloraApp.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/RecentWindowController.h"
#include "app/ScreenshotIntake.h"
#include "app/UndoHistory.h"
#include "app/WelcomeWindowController.h"
#include "folder/ScreenshotFolderResolver.h"
#include "host/PebbloraLog.h"
#include "host/Preferences.h"
#include "host/desktop/SymbolImages.h"
#include "host/desktop/Workspace.h"
#include "recent/RecentScreenshots.h"
#include "recent/RecentScreenshotsWindow.h"
#include "style/PebbloraStyle.h"
#include "tray/TrayController.h"
#include "welcome/SystemCommands.h"

namespace {

constexpr int kWelcomeDelayMs = 350;
// Quitting stops the watcher and the naming, then waits this long in all for both.
constexpr int kQuitWaitMs = 800;

}  // namespace

// The intake and the two window controllers are given references to objects made here, so the
// header has to declare those objects first: members are initialised in declaration order, not in
// the order of this list. The recent list and the undo history are children of this object and are
// deleted by QObject's destructor, after the unique_ptr members that refer to them are gone.
PebbloraApp::PebbloraApp(std::shared_ptr<TextRecognizer> recognizer, QObject* parent)
    : QObject(parent),
      m_recent(new RecentScreenshots(this)),
      m_undoHistory(new UndoHistory(this)),
      m_trayController(std::make_unique<TrayController>()),
      m_intake(std::make_unique<ScreenshotIntake>(*m_trayController, *m_recent, *m_undoHistory,
                                                  std::move(recognizer))),
      m_recentController(std::make_unique<RecentWindowController>(*m_recent, *m_undoHistory)),
      m_welcomeController(std::make_unique<WelcomeWindowController>(*m_trayController)) {
    connect(m_welcomeController.get(), &WelcomeWindowController::makeInstantClicked, this,
            &PebbloraApp::optimizeScreenshotSpeed);
    connect(m_welcomeController.get(), &WelcomeWindowController::recentScreenshotsClicked, this,
            &PebbloraApp::showRecentScreenshots);
    connect(m_welcomeController.get(), &WelcomeWindowController::changeFolderClicked, this,
            &PebbloraApp::changeScreenshotFolder);
    // A restored file reappears in a folder that may be watched. It is marked as ignored before it
    // joins the recent list, so that the watcher does not report it as a new screenshot.
    connect(m_undoHistory, &UndoHistory::restored, this, [this](const QUrl& url) {
        ignoreInWatcher(url);
        addRecent(url);
    });
}

// The intake goes first, while the tray controller, the recent list and the undo history it refers
// to still exist.
PebbloraApp::~PebbloraApp() {
    // Naming tasks hold the intake until they end.
    m_intake.reset();
    // The menu was created without a parent and the tray icon does not own it, so it is deleted by
    // hand; its actions go with it.
    delete m_statusMenu;
    m_welcomeController.reset();
}

QString PebbloraApp::ownBundleIdentifier() {
    return QString::fromLatin1(host::kApplicationDomain);
}

bool PebbloraApp::isCustomerApp(const QString& name,
                                const std::optional<QString>& bundleIdentifier) {
    return ScreenshotIntake::isCustomerApp(name, bundleIdentifier);
}

// Brings up the visible parts first and the watching after them. It is meant to run once: a second
// call would create another tray icon and another menu.
void PebbloraApp::applicationDidFinishLaunching() {
    host::PebbloraLog::write(QStringLiteral("applicationDidFinishLaunching"));

    m_statusItem = new QSystemTrayIcon(this);
    QIcon icon = PebbloraStyle::statusIcon(QStringLiteral("camera.viewfinder"));
    // A null icon would leave the tray entry blank, so the application's icon takes its place.
    m_statusItem->setIcon(icon.isNull() ? host::applicationIcon() : icon);
    // The menu has to exist before the next line attaches it to the icon.
    buildStatusMenu();
    m_statusItem->setContextMenu(m_statusMenu);
    // Some desktops open nothing on a left click: show the menu there too.
    connect(m_statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a plain click is handled here; the context click already opens the menu
                // through setContextMenu.
                if (reason == QSystemTrayIcon::Trigger && m_statusMenu)
                    m_statusMenu->popup(QCursor::pos());
            });
    m_statusItem->show();
    // Stock GNOME has no tray: then the status window and the launcher's actions are the way in.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        host::PebbloraLog::write(QStringLiteral("no system tray"));

    observeActiveApplication();
    // Loaded before the folders are watched, so that new screenshots join a list that is already
    // filled.
    loadRecentScreenshots();
    updateStatusItemTitle();

    const QUrl folder = ScreenshotFolderResolver::currentScreenshotFolder();
    // The timer fires from the event loop, so the rest of this method runs before the window is
    // built. The folder is the one resolved at launch, captured by value; with `this` as context
    // the call is dropped if the object is destroyed within the 350 ms.
    QTimer::singleShot(kWelcomeDelayMs, this, [this, folder] { showWelcome(folder); });
    watchScreenshotFolders();
    // Listed once here; each screenshot then updates what the recent list merges in.
    m_recent->listWatchedFolders();
    m_intake->watchSettingsFiles();
    m_intake->prepareReading();
}

void PebbloraApp::buildStatusMenu() {
    // QMenu accepts only a widget as parent and this class is none, so the destructor has to
    // delete the menu.
    m_statusMenu = new QMenu();

    QAction* status = m_statusMenu->addAction(QStringLiteral("Show Status"));
    connect(status, &QAction::triggered, this, &PebbloraApp::showStatusFromMenu);

    QAction* recent = m_statusMenu->addAction(QStringLiteral("Show Recent Screenshots"));
    recent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(recent, &QAction::triggered, this, &PebbloraApp::showRecentScreenshots);

    QAction* undo = new QAction(QStringLiteral("Undo Last Action"), m_statusMenu);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Disabled because there is nothing to undo yet; the undo history receives the action below
    // and can change its state from then on.
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, this, &PebbloraApp::undoLastAction);
    m_statusMenu->addAction(undo);
    m_undoMenuItem = undo;
    m_undoHistory->setUndoMenuItem(undo);

    QAction* instant = m_statusMenu->addAction(QStringLiteral("Make Screenshots Instant"));
    connect(instant, &QAction::triggered, this, &PebbloraApp::optimizeScreenshotSpeed);

    QAction* reveal = m_statusMenu->addAction(QStringLiteral("Reveal Screenshot Folder"));
    connect(reveal, &QAction::triggered, this, &PebbloraApp::revealScreenshotFolder);

    m_statusMenu->addSeparator();

    QAction* quit = m_statusMenu->addAction(QStringLiteral("Quit Pebblora"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Queued, so that the menu finishes handling the click before the application quits from the
    // event loop.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// The deadline starts counting when it is constructed here, so all waiting inside stop() shares
// the 800 ms: if the first wait takes 500 ms, 300 ms remain for the next. The result is kept for
// whoever needs to know how the stop ended.
void PebbloraApp::applicationWillTerminate() {
    // Everything is told to stop first and waited for after, within one bound, so that a
    // quit during a dense screen ends at once. A suggestion finished now is never applied.
    m_backgroundWorkEnded = m_intake->stop(QDeadlineTimer(kQuitWaitMs));
}

// Shows the welcome window whether or not other windows are visible, and always reports the
// request as handled. The folder is resolved afresh, as it may have changed since the launch.
bool PebbloraApp::applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {
    showWelcome(ScreenshotFolderResolver::currentScreenshotFolder());
    return true;
}

void PebbloraApp::showStatusFromMenu() {
    showWelcome(ScreenshotFolderResolver::currentScreenshotFolder());
}

void PebbloraApp::revealScreenshotFolder() {
    host::workspace().revealInFileBrowser(ScreenshotFolderResolver::currentScreenshotFolder());
}

// The watcher and the recent list are not touched here; they follow through the history's restored
// signal, which the constructor connects.
void PebbloraApp::undoLastAction() {
    m_undoHistory->undoLastAction();
}

void PebbloraApp::pushUndo(const UndoableAction& action) {
    m_undoHistory->pushUndo(action);
}

void PebbloraApp::updateUndoMenu() {
    m_undoHistory->updateUndoMenu();
}

void PebbloraApp::undoPerformed(const UndoableAction& action, const QUrl& restoredUrl) {
    m_undoHistory->undoPerformed(action, restoredUrl);
}

void PebbloraApp::startWatching(const QUrl& folder) {
    m_intake->startWatching(folder);
}

void PebbloraApp::startWatching(const QList<ScreenshotFolderResolver::WatchedFolder>& folders) {
    m_intake->startWatching(folders);
}

void PebbloraApp::watchScreenshotFolders() {
    m_intake->watchScreenshotFolders();
}

void PebbloraApp::handleNewScreenshot(const QUrl& url) {
    m_intake->handleNewScreenshot(url);
}

void PebbloraApp::observeActiveApplication() {
    m_intake->observeActiveApplication();
}

void PebbloraApp::ignoreInWatcher(const QUrl& url) {
    m_intake->ignoreInWatcher(url);
}

const QString& PebbloraApp::lastActiveAppName() const {
    return m_intake->lastActiveAppName();
}

ScreenshotWatcher* PebbloraApp::watcher() const {
    return m_intake->watcher();
}

QList<ScreenshotFolderResolver::WatchedFolder> PebbloraApp::watchedFolders() const {
    return m_intake->watchedFolders();
}

const QList<UndoableAction>& PebbloraApp::undoActions() const {
    return m_undoHistory->undoActions();
}

// The check allows a call before the launch has created the icon.
void PebbloraApp::updateStatusItemTitle() {
    // A tray icon has no title text on Linux; the tooltip carries the name.
    if (m_statusItem) m_statusItem->setToolTip(QStringLiteral("Pebblora"));
}

void PebbloraApp::loadRecentScreenshots() {
    m_recent->loadRecentScreenshots();
}

void PebbloraApp::addRecent(const QUrl& url) {
    m_recent->addRecent(url);
}

const QList<QUrl>& PebbloraApp::recentURLs() const {
    return m_recent->recentURLs();
}

void PebbloraApp::showRecentScreenshots() {
    // The recent window takes the welcome window's place.
    closeWelcome();
    m_recentController->showRecentScreenshots();
}

void PebbloraApp::refreshRecentWindow() {
    m_recentController->refreshRecentWindow();
}

void PebbloraApp::handleRecentAction(const RecentScreenshotAction& action) {
    m_recentController->handleRecentAction(action);
}

RecentScreenshotsWindow* PebbloraApp::recentWindow() const {
    return m_recentController->window();
}

// The setting is changed first, then the kept window is dropped, then a new one is asked for.
// Without the drop, showWelcome could bring back a window built from the old setting.
void PebbloraApp::optimizeScreenshotSpeed() {
    SystemCommands::disableScreenshotThumbnail();
    m_welcomeController->dropWelcome();
    showWelcome(ScreenshotFolderResolver::currentScreenshotFolder());
}

// The launch timer, the reopen request, "Show Status" and both methods that change a setting come
// through here, so each of them emits the signal. It goes out before the window is shown, and
// directly connected receivers run first.
void PebbloraApp::showWelcome(const QUrl& folder) {
    Q_EMIT welcomeRequested(folder);
    m_welcomeController->showWelcome(folder);
}

void PebbloraApp::closeWelcome() {
    m_welcomeController->closeWelcome();
}

void PebbloraApp::copyBehaviorChanged(int index) {
    m_welcomeController->copyBehaviorChanged(index);
}

void PebbloraApp::trayDurationChanged(int index) {
    m_welcomeController->trayDurationChanged(index);
}

void PebbloraApp::trayPositionChanged(int index) {
    m_welcomeController->trayPositionChanged(index);
}

void PebbloraApp::startAtLoginChanged(Qt::CheckState state) {
    m_welcomeController->startAtLoginChanged(state);
}

// A cancelled choice returns no folder and leaves the setting, the watching and the window as they
// were.
void PebbloraApp::changeScreenshotFolder() {
    const std::optional<QUrl> folder = m_welcomeController->chooseScreenshotFolder();
    if (!folder) return;
    // The choice is stored before anything acts on it, so code that resolves the current folder
    // while the watching restarts finds the new one. The window is dropped last, for the same
    // reason as in optimizeScreenshotSpeed, and shown again with the chosen folder.
    ScreenshotFolderResolver::setScreenshotFolder(*folder);
    startWatching(*folder);
    m_welcomeController->dropWelcome();
    showWelcome(*folder);
}

void PebbloraApp::sendFeedback() {
    m_welcomeController->sendFeedback();
}

void PebbloraApp::explainOnce(const QString& key, const QString& title, const QString& message) {
    m_welcomeController->explainOnce(key, title, message);
}

WelcomeWindow* PebbloraApp::welcomeWindow() const {
    return m_welcomeController->window();
}
