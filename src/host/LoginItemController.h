#pragma once

#include <QString>

namespace host {

// Start at login as an XDG autostart entry of our own desktop id.
namespace LoginItemController {

// $XDG_CONFIG_HOME/autostart/org.pebblora.Pebblora.desktop
QString autostartEntryPath();

// The entry exists and is not marked Hidden=true.
bool isEnabled();

// Writes the entry (atomically) or removes it; does nothing when it is already so.
// A failure is logged as "login item failed " and the reason.
void setEnabled(bool enabled);

// The entry's text, starting `executable` (an absolute path) at login.
QString autostartEntry(const QString& executable);

}  // namespace LoginItemController
}  // namespace host
