#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/DesktopEntries.h"
#include "host/desktop/ActiveApplicationSource.h"

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace host {

// The application in front on a wlroots compositor (sway, labwc, Hyprland, ...), from the
// foreign-toplevel list it gives taskbars: each window's app id and title, and which one is
// activated. A connection of our own, read on the GUI thread whatever Qt platform runs.
class WlrActiveApplication final : public ActiveApplicationSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WlrActiveApplication)
public:
    // None without a Wayland display or when the compositor keeps its window list to itself.
    static std::unique_ptr<WlrActiveApplication> create(QObject* parent = nullptr);
    ~WlrActiveApplication() override;

    std::optional<RunningApplication> frontmostApplication() override;
    QString sourceName() const override { return QStringLiteral("wlroots"); }

    // What the compositor tells of one window; app id and title as it last sent them.
    struct Toplevel {
        WlrActiveApplication* owner = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        QString appId, title;
        bool activated = false;
        // Changes arrive one by one and count from the "done" that follows them.
        QString pendingAppId, pendingTitle;
        bool pendingActivated = false;
    };

private:
    WlrActiveApplication(wl_display* display, QObject* parent);
    bool bind();
    void readEvents();
    RunningApplication applicationOf(const Toplevel& toplevel) const;

    // Protocol callbacks, passed this object or the toplevel concerned.
    static void registryGlobal(void* data, wl_registry* registry, uint32_t name,
                               const char* interface, uint32_t version);
    static void newToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                            zwlr_foreign_toplevel_handle_v1* handle);
    static void toplevelDone(void* data, zwlr_foreign_toplevel_handle_v1* handle);
    static void toplevelClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle);

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
    QSocketNotifier* m_readable = nullptr;  // child
    std::vector<std::unique_ptr<Toplevel>> m_toplevels;
    const Toplevel* m_active = nullptr;
    DesktopEntries m_entries;
};

}  // namespace host
