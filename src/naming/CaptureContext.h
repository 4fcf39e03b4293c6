#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include "host/ScreenArea.h"

// What the desktop said when a screenshot was taken. Everything may be unknown (empty),
// and a name is then built from the picture alone.
struct CaptureContext {
    QString windowTitle;              // the front window's title
    QRect windowFrame;                // the front window's frame, desktop pixels
    QRect windowContent;              // its own area inside the decorations; empty if unknown
    bool terminalWindow = false;      // a terminal emulator's: a grid of characters in lines
    QList<host::ScreenArea> screens;  // desktop pixels
    QStringList machineNames;         // the user's login and the host name
};
