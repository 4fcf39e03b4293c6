/*
 * Gathers the login and host names, skipping what the system does not give.
 */
#include "host/MachineIdentity.h"

#include <pwd.h>
#include <unistd.h>

#include <QSysInfo>

namespace host {

QStringList machineNames() {
    QStringList names;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_name)
        names.append(QString::fromLocal8Bit(user->pw_name));
    const QString hostName = QSysInfo::machineHostName();
    if (!hostName.isEmpty()) {
        // "desk.lan" adds "desk" and then "desk.lan"; a login that is also "desk" is listed once.
        names.append(hostName.section(QLatin1Char('.'), 0, 0));
        if (hostName.contains(QLatin1Char('.'))) names.append(hostName);
    }
    names.removeDuplicates();
    return names;
}

}  // namespace host
