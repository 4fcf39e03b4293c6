/*
 * Chooses the Qt platform from the session's environment and hands it to Qt through
 * QT_QPA_PLATFORM, remembering whether it did so the variable can be taken back later.
 */
#include "host/QtPlatformChoice.h"

#include <QtGlobal>

namespace host {
namespace {

bool& platformWasSet() {
    static bool set = false;
    return set;
}

}  // namespace

QByteArray preferredQtPlatform(const SessionDisplays& session) {
    if (session.platformArgument || !session.qtPlatform.isEmpty()) return {};
    if (session.waylandDisplay.isEmpty() || session.display.isEmpty()) return {};
    return QByteArrayLiteral("xcb");
}

bool applyPreferredQtPlatform(bool platformArgument) {
    const QByteArray platform = preferredQtPlatform(
        {qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"),
         qEnvironmentVariable("QT_QPA_PLATFORM"), platformArgument});
    if (platform.isEmpty()) return false;
    qputenv("QT_QPA_PLATFORM", platform);
    platformWasSet() = true;
    return true;
}

void restoreQtPlatformEnvironment() {
    // Unsetting restores the earlier state, because the variable is set only when it was empty. A
    // second call does nothing.
    if (platformWasSet()) qunsetenv("QT_QPA_PLATFORM");
    platformWasSet() = false;
}

}  // namespace host
