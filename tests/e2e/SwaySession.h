#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

namespace e2e {

// A headless sway with XWayland, as an unprivileged user when the tests run as root (sway
// refuses root), for one test. Clients it starts run as that user too.
class SwaySession final {
public:
    SwaySession();
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Empty when sway runs; else why it does not (the test skips with it).
    QString unavailable() const { return m_unavailable; }

    // `base` with the session's Wayland and X11 displays and its IPC socket.
    QProcessEnvironment environment(QProcessEnvironment base) const;
    // A folder the session's user may write into.
    QString sharedDir() const { return m_dir; }
    QString waylandDisplay() const { return m_waylandDisplay; }

    // Runs a sway command ("[app_id=x] focus"); true when sway carried it all out.
    bool command(const QString& command) const;
    // Starts a shell command line inside the session, as its user.
    bool exec(const QString& commandLine) const {
        return command(QStringLiteral("exec ") + commandLine);
    }

    // A window of the layout tree (normal or floating) the predicate accepts.
    std::optional<QJsonObject> findWindow(
        const std::function<bool(const QJsonObject&)>& accept) const;
    std::optional<QJsonObject> windowWithAppId(const QString& appId) const;
    std::optional<QJsonObject> windowWithClass(const QString& wmClass) const;
    // The window that has the keyboard focus.
    std::optional<QJsonObject> focusedWindow() const;

    // Types through a virtual keyboard (wtype), then presses Return; the first key may be
    // lost while the compositor takes the key map, so callers check what follows it.
    bool typeLine(const QString& text) const;

private:
    QByteArray swaymsg(const QStringList& arguments) const;

    QString m_unavailable;
    QString m_dir;
    QString m_runtimeDir;
    QString m_waylandDisplay, m_x11Display, m_swaySocket;
    QProcess m_sway;
};

// The rectangle of a window of sway's layout tree.
QRect swayRect(const QJsonObject& window);

}  // namespace e2e
