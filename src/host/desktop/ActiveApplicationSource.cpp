#include "host/desktop/ActiveApplicationSource.h"

#include <QDBusConnection>

#include "host/desktop/GnomeShellActiveApplication.h"
#include "host/desktop/KWinActiveApplication.h"
#include "host/desktop/WlrActiveApplication.h"
#include "host/desktop/X11ActiveApplication.h"

namespace host {

std::unique_ptr<ActiveApplicationSource> createActiveApplicationSource() {
    // XWayland sees only its own windows: on a Wayland session the compositor is asked first.
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (waylandSession) {
        if (auto wlroots = WlrActiveApplication::create()) return wlroots;
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (auto kwin = KWinActiveApplication::create(bus)) return kwin;
        // Until its extension runs, GNOME Shell leaves us what XWayland sees.
        if (auto gnome =
                GnomeShellActiveApplication::create(bus, X11ActiveApplication::create(true)))
            return gnome;
    }
    return X11ActiveApplication::create(waylandSession);
}

}  // namespace host
