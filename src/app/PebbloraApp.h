#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

#include "core/UndoableAction.h"
#include "folder/ScreenshotFolderResolver.h"
#include "recent/RecentScreenshotAction.h"

class QMenu;
class QSystemTrayIcon;
class RecentScreenshots;
class RecentScreenshotsWindow;
class RecentWindowController;
class ScreenshotIntake;
class ScreenshotWatcher;
class TextRecognizer;
class TrayController;
class UndoHistory;
class WelcomeWindow;
class WelcomeWindowController;

// The application controller: owns the long-lived parts, installs the status icon and its
// menu, and starts everything at launch. One per process, on the GUI thread. The intake,
// the recent window and the welcome window are classes of their own that it owns; their
// operations are reachable here under the names the rest of the application knows.
class PebbloraApp final : public QObject {
    Q_OBJECT
public:
    // Without a recognizer the app reads screen text with Tesseract.
    explicit PebbloraApp(std::shared_ptr<TextRecognizer> recognizer = nullptr,
                         QObject* parent = nullptr);
    ~PebbloraApp() override;
    Q_DISABLE_COPY_MOVE(PebbloraApp)

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    // Whether the naming threads were idle when quitting ended; if not, the process must
    // not run the libraries' teardown under them.
    bool backgroundWorkEnded() const { return m_backgroundWorkEnded; }
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    void showStatusFromMenu();
    void revealScreenshotFolder();
    void showRecentScreenshots();
    void undoLastAction();
    void optimizeScreenshotSpeed();
    void updateStatusItemTitle();

    // The intake of new screenshots. One folder that the user chose, every picture counting.
    void startWatching(const QUrl& folder);
    // These folders, each with its rule; the watchers of folders that stay are kept.
    void startWatching(const QList<ScreenshotFolderResolver::WatchedFolder>& folders);
    // The folders the stored location or the screenshot tools' settings name now.
    void watchScreenshotFolders();
    void handleNewScreenshot(const QUrl& url);
    void observeActiveApplication();

    void loadRecentScreenshots();
    void addRecent(const QUrl& url);

    // The recent screenshots window: rebuilt from a refreshed list on every change.
    void refreshRecentWindow();
    void handleRecentAction(const RecentScreenshotAction& action);
    RecentScreenshotsWindow* recentWindow() const;

    // The undo history and its menu item.
    void pushUndo(const UndoableAction& action);
    void updateUndoMenu();
    // A tray row took `action` back itself and its file is at `restoredUrl` again.
    void undoPerformed(const UndoableAction& action, const QUrl& restoredUrl);
    // Keeps the watcher from taking a file that we put back for a new screenshot.
    void ignoreInWatcher(const QUrl& url);

    // The welcome window: built on first show from the state of that moment, then kept.
    void showWelcome(const QUrl& folder);
    void closeWelcome();
    void copyBehaviorChanged(int index);
    void trayDurationChanged(int index);
    void trayPositionChanged(int index);

    // The system commands.
    void startAtLoginChanged(Qt::CheckState state);
    void changeScreenshotFolder();
    void sendFeedback();
    void explainOnce(const QString& key, const QString& title, const QString& message);

    // Whether an application counts as the source of a screenshot.
    static bool isCustomerApp(const QString& name, const std::optional<QString>& bundleIdentifier);
    static QString ownBundleIdentifier();

    const QString& lastActiveAppName() const;
    QSystemTrayIcon* statusItem() const { return m_statusItem; }
    QMenu* statusMenu() const { return m_statusMenu; }
    QAction* undoMenuItem() const { return m_undoMenuItem; }
    const QList<QUrl>& recentURLs() const;
    const QList<UndoableAction>& undoActions() const;
    RecentScreenshots* recentScreenshots() const { return m_recent; }
    UndoHistory* undoHistory() const { return m_undoHistory; }
    TrayController* trayController() const { return m_trayController.get(); }
    // The first watcher, if any.
    ScreenshotWatcher* watcher() const;
    QList<ScreenshotFolderResolver::WatchedFolder> watchedFolders() const;
    WelcomeWindow* welcomeWindow() const;

Q_SIGNALS:
    // The welcome window was asked for, with the folder it should describe.
    void welcomeRequested(const QUrl& folder);

private:
    void buildStatusMenu();

    QSystemTrayIcon* m_statusItem = nullptr;
    QMenu* m_statusMenu = nullptr;
    QPointer<QAction> m_undoMenuItem;
    RecentScreenshots* m_recent = nullptr;
    UndoHistory* m_undoHistory = nullptr;
    std::unique_ptr<TrayController> m_trayController;
    // Works on the tray, the recent list and the history: goes before them.
    std::unique_ptr<ScreenshotIntake> m_intake;
    std::unique_ptr<RecentWindowController> m_recentController;
    std::unique_ptr<WelcomeWindowController> m_welcomeController;
    bool m_backgroundWorkEnded = true;
};
