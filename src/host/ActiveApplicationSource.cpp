#include "host/ActiveApplicationSource.h"

#include "host/PebbloraLog.h"
#include "host/WlrActiveApplication.h"
#include "host/X11ActiveApplication.h"

namespace host {

std::unique_ptr<ActiveApplicationSource> createActiveApplicationSource() {
    // XWayland sees only its own windows: on a Wayland session the compositor is asked first.
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (waylandSession) {
        if (auto wlroots = WlrActiveApplication::create()) {
            PebbloraLog::write(QStringLiteral("front application from wlroots"));
            return wlroots;
        }
    }
    auto x11 = X11ActiveApplication::create(waylandSession);
    if (x11) PebbloraLog::write(QStringLiteral("front application from x11"));
    return x11;
}

}  // namespace host
