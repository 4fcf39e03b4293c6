#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class TrayController;
class WelcomeWindow;

// The welcome window: built on first show from the state of that moment, then kept until a
// command that changes what it describes drops it. Carries out its settings and its system
// commands; what belongs to the rest of the application it hands on as signals.
class WelcomeWindowController final : public QObject {
    Q_OBJECT
public:
    explicit WelcomeWindowController(TrayController& tray, QObject* parent = nullptr);
    ~WelcomeWindowController() override;
    Q_DISABLE_COPY_MOVE(WelcomeWindowController)

    void showWelcome(const QUrl& folder);
    void closeWelcome();
    // Drops the window so the next showWelcome builds it from fresh state.
    void dropWelcome();
    WelcomeWindow* window() const;

    void copyBehaviorChanged(int index);
    void trayDurationChanged(int index);
    void trayPositionChanged(int index);
    void startAtLoginChanged(Qt::CheckState state);
    // Asks the user for a folder, over the window; nothing when they cancel.
    std::optional<QUrl> chooseScreenshotFolder() const;
    void sendFeedback();
    void explainOnce(const QString& key, const QString& title, const QString& message);

Q_SIGNALS:
    void makeInstantClicked();
    void recentScreenshotsClicked();
    void changeFolderClicked();

private:
    TrayController& m_tray;
    QPointer<WelcomeWindow> m_window;
};
