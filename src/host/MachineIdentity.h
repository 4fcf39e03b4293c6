#pragma once

#include <QStringList>

namespace host {

// The names this machine shows of itself on screen: the user's login and the host name
// (short and full). Any may be missing.
QStringList machineNames();

}  // namespace host
