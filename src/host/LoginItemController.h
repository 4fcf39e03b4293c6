#pragma once

#include <QString>

#include "host/Status.h"

namespace host {

// Start at login as an XDG autostart entry of our own desktop id.
namespace LoginItemController {

// $XDG_CONFIG_HOME/autostart/org.pebblora.Pebblora.desktop
QString autostartEntryPath();

// The entry exists and is not marked Hidden=true.
bool isEnabled();

// Writes the entry (atomically) or removes it; does nothing when it is already so. A failure
// carries the reason; logging it is the caller's.
Status setEnabled(bool enabled);

// The entry's text, starting `executable` (an absolute path) at login.
QString autostartEntry(const QString& executable);

}  // namespace LoginItemController
}  // namespace host
