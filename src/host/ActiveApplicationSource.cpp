#include "host/ActiveApplicationSource.h"

#include <QDBusConnection>

#include "host/GnomeShellActiveApplication.h"
#include "host/KWinActiveApplication.h"
#include "host/WlrActiveApplication.h"
#include "host/X11ActiveApplication.h"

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
