#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>


class QMenu;
class QSystemTrayIcon;

// The application controller: owns the long-lived parts, installs the status icon and its
// menu, and starts everything at launch. One per process, on the GUI thread.
class PebbloraApp final : public QObject {
    Q_OBJECT
public:
    explicit PebbloraApp(QObject* parent = nullptr);
    ~PebbloraApp() override;
    Q_DISABLE_COPY_MOVE(PebbloraApp)

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    void showStatusFromMenu();
    void revealScreenshotFolder();
    void showRecentScreenshots();
    void undoLastAction();
    void optimizeScreenshotSpeed();
    void updateStatusItemTitle();

    void startWatching(const QUrl& folder);
    void loadRecentScreenshots();
    void showWelcome(const QUrl& folder);

    // Whether an application counts as the source of a screenshot.
    static bool isCustomerApp(const QString& name, const std::optional<QString>& bundleIdentifier);
    static QString ownBundleIdentifier();

    const QString& lastActiveAppName() const { return lastActiveAppName_; }
    QSystemTrayIcon* statusItem() const { return statusItem_; }
    QMenu* statusMenu() const { return statusMenu_; }
    QAction* undoMenuItem() const { return undoMenuItem_; }

Q_SIGNALS:
    // The welcome window was asked for, with the folder it should describe.
    void welcomeRequested(const QUrl& folder);

private:
    void buildStatusMenu();

    QSystemTrayIcon* statusItem_ = nullptr;
    QMenu* statusMenu_ = nullptr;
    QPointer<QAction> undoMenuItem_;
    QString lastActiveAppName_;
};
