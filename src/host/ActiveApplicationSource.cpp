#include "host/ActiveApplicationSource.h"

#include "host/PebbloraLog.h"
#include "host/X11ActiveApplication.h"

namespace host {

std::unique_ptr<ActiveApplicationSource> createActiveApplicationSource() {
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return X11ActiveApplication::create(waylandSession);
}

}  // namespace host
