#include "app/PebbloraApp.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>

#include "app/CustomerApps.h"
#include "app/UndoHistory.h"
#include "folder/ScreenshotWatcher.h"
#include "naming/TesseractRecognizer.h"
#include "tray/TrayController.h"
#include "folder/ScreenshotFolderResolver.h"
#include "host/PebbloraLog.h"
#include "host/Preferences.h"
#include "host/SymbolImages.h"
#include "host/Workspace.h"
#include "recent/RecentScreenshots.h"

namespace {

constexpr int kWelcomeDelayMs = 350;

}  // namespace

PebbloraApp::PebbloraApp(std::shared_ptr<TextRecognizer> recognizer, QObject* parent)
    : QObject(parent),
      recent_(new RecentScreenshots(this)),
      undoHistory_(new UndoHistory(this)),
      trayController_(std::make_unique<TrayController>()),
      namer(recognizer ? std::move(recognizer) : std::make_shared<TesseractRecognizer>()),
      namingPool(ScreenshotNamer::makeNamingPool(qBound(1, QThread::idealThreadCount() / 2, 2))) {
    followClipboardChanges();
    connect(undoHistory_, &UndoHistory::restored, this, [this](const QUrl& url) {
        ignoreInWatcher(url);
        addRecent(url);
    });
    lastActiveAppName_ = QStringLiteral("screenshot");
    const auto front = host::workspace().frontmostApplication();
    if (front && front->localizedName &&
        isCustomerApp(*front->localizedName, front->bundleIdentifier))
        lastActiveAppName_ = *front->localizedName;
}

PebbloraApp::~PebbloraApp() {
    // Naming tasks hold this controller until they end.
    namingPool->clear();
    namingPool->waitForDone();
    delete statusMenu_;
}

QString PebbloraApp::ownBundleIdentifier() { return QString::fromLatin1(host::kApplicationDomain); }

bool PebbloraApp::isCustomerApp(const QString& name, const std::optional<QString>& bundleIdentifier) {
    return CustomerApps::isCustomerApp(name, bundleIdentifier, ownBundleIdentifier());
}

void PebbloraApp::applicationDidFinishLaunching() {
    PebbloraLog::write(QStringLiteral("applicationDidFinishLaunching"));

    statusItem_ = new QSystemTrayIcon(this);
    QIcon icon = host::symbolImage(QStringLiteral("camera.viewfinder"));
    statusItem_->setIcon(icon.isNull() ? host::applicationIcon() : icon);
    statusItem_->setToolTip(QStringLiteral("Pebblora"));
    buildStatusMenu();
    statusItem_->setContextMenu(statusMenu_);
    // Some desktops open nothing on a left click: show the menu there too.
    connect(statusItem_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && statusMenu_)
                    statusMenu_->popup(QCursor::pos());
            });
    statusItem_->show();

    observeActiveApplication();
    loadRecentScreenshots();
    updateStatusItemTitle();

    const QUrl folder = ScreenshotFolderResolver::currentScreenshotFolder();
    PebbloraLog::write(QStringLiteral("watching ") + folder.toLocalFile());

    QTimer::singleShot(kWelcomeDelayMs, this, [this, folder] { showWelcome(folder); });
    startWatching(folder);
}

void PebbloraApp::buildStatusMenu() {
    statusMenu_ = new QMenu();

    QAction* status = statusMenu_->addAction(QStringLiteral("Show Status"));
    connect(status, &QAction::triggered, this, &PebbloraApp::showStatusFromMenu);

    QAction* recent = statusMenu_->addAction(QStringLiteral("Show Recent Screenshots"));
    recent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(recent, &QAction::triggered, this, &PebbloraApp::showRecentScreenshots);

    QAction* undo = new QAction(QStringLiteral("Undo Last Action"), statusMenu_);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, this, &PebbloraApp::undoLastAction);
    statusMenu_->addAction(undo);
    undoMenuItem_ = undo;
    undoHistory_->setUndoMenuItem(undo);

    QAction* instant = statusMenu_->addAction(QStringLiteral("Make Screenshots Instant"));
    connect(instant, &QAction::triggered, this, &PebbloraApp::optimizeScreenshotSpeed);

    QAction* reveal = statusMenu_->addAction(QStringLiteral("Reveal Screenshot Folder"));
    connect(reveal, &QAction::triggered, this, &PebbloraApp::revealScreenshotFolder);

    statusMenu_->addSeparator();

    QAction* quit = statusMenu_->addAction(QStringLiteral("Quit Pebblora"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void PebbloraApp::applicationWillTerminate() {
    if (watcher_) watcher_->stop();
}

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

void PebbloraApp::showRecentScreenshots() {}

void PebbloraApp::undoLastAction() { undoHistory_->undoLastAction(); }

void PebbloraApp::pushUndo(const UndoableAction& action) { undoHistory_->pushUndo(action); }

void PebbloraApp::updateUndoMenu() { undoHistory_->updateUndoMenu(); }

void PebbloraApp::undoPerformed(const UndoableAction& action, const QUrl& restoredURL) {
    undoHistory_->undoPerformed(action, restoredURL);
}

void PebbloraApp::ignoreInWatcher(const QUrl& url) {
    if (watcher_) watcher_->ignore(url);
}

const QList<UndoableAction>& PebbloraApp::undoActions() const {
    return undoHistory_->undoActions();
}

void PebbloraApp::optimizeScreenshotSpeed() {}

void PebbloraApp::updateStatusItemTitle() {
    // A tray icon has no title text on Linux; the tooltip carries the name.
    if (statusItem_) statusItem_->setToolTip(QStringLiteral("Pebblora"));
}


void PebbloraApp::loadRecentScreenshots() { recent_->loadRecentScreenshots(); }

void PebbloraApp::addRecent(const QUrl& url) { recent_->addRecent(url); }

const QList<QUrl>& PebbloraApp::recentURLs() const { return recent_->recentURLs(); }

void PebbloraApp::showWelcome(const QUrl& folder) { Q_EMIT welcomeRequested(folder); }
