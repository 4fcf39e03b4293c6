#include "host/ActiveApplicationSource.h"

#include <QDBusConnection>

#include "host/KWinActiveApplication.h"
#include "host/WlrActiveApplication.h"
#include "host/X11ActiveApplication.h"

namespace host {

std::unique_ptr<ActiveApplicationSource> createActiveApplicationSource() {
    // XWayland sees only its own windows: on a Wayland session the compositor is asked first.
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (waylandSession) {
        if (auto wlroots = WlrActiveApplication::create()) return wlroots;
        if (auto kwin = KWinActiveApplication::create(QDBusConnection::sessionBus())) return kwin;
    }
    return X11ActiveApplication::create(waylandSession);
}

}  // namespace host
