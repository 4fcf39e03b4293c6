#pragma once

#include <memory>
#include <optional>

#include <QDBusConnection>

#include "host/DesktopEntries.h"
#include "host/desktop/ActiveApplicationSource.h"

namespace host {

// The application in front on GNOME Shell's Wayland session, from the small Shell extension we
// ship: the shell tells the focused window to its extensions only. The extension speaks on the
// shell's own bus connection, so only what comes from org.gnome.Shell's owner is heard.
class GnomeShellActiveApplication final : public ActiveApplicationSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GnomeShellActiveApplication)
public:
    // The extension's folder name under gnome-shell/extensions.
    static constexpr char kUuid[] = "pebblora-focused-window@pebblora.org";

    // None when GNOME Shell is not on the bus. When our extension does not answer, it is put
    // in place (or brought up to the shell's version) for the next login, and `fallback`
    // tells until the extension speaks (it may start only after us).
    static std::unique_ptr<GnomeShellActiveApplication> create(
        QDBusConnection bus, std::unique_ptr<ActiveApplicationSource> fallback,
        QObject* parent = nullptr);

    std::optional<RunningApplication> frontmostApplication() override;
    QString sourceName() const override;
    bool needsShellExtension() const override { return !m_extensionSpoke; }

    // What the extension tells of the focused window (see focused-window.js).
    static std::optional<RunningApplication> applicationFromReport(const QByteArray& json,
                                                                   const DesktopEntries& entries);
    // Writes the extension for a shell of `shellVersion` ("43.9", "46.0") into `folder`, unless
    // it is there as it should be; false when it cannot be written.
    static bool install(const QString& folder, const QString& shellVersion);
    // $XDG_DATA_HOME/gnome-shell/extensions/<uuid>.
    static QString installFolder();

private:
    GnomeShellActiveApplication(std::unique_ptr<ActiveApplicationSource> fallback, QObject* parent);

private Q_SLOTS:
    void changed(const QString& report);

private:
    std::unique_ptr<ActiveApplicationSource> m_fallback;
    bool m_extensionSpoke = false;
    std::optional<RunningApplication> m_front;
    DesktopEntries m_entries;
};

}  // namespace host
