#pragma once

#include <QByteArray>
#include <QString>

// Which Qt platform to run on, decided before the QApplication exists. Under a Wayland
// session with XWayland we take X11: only there can the tray keep its corner, stay above the
// other windows and see which application is in front.
namespace host {

struct SessionDisplays {
    QString waylandDisplay;         // $WAYLAND_DISPLAY
    QString display;                // $DISPLAY
    QString qtPlatform;             // $QT_QPA_PLATFORM
    bool platformArgument = false;  // -platform on the command line
};

// "xcb" when both displays are there and the user chose no platform; empty: leave it to Qt.
QByteArray preferredQtPlatform(const SessionDisplays& session);

// Sets the preferred platform for the QApplication about to be made; true when it did.
// Call restoreQtPlatformEnvironment() once it exists, so programs we start choose their own.
bool applyPreferredQtPlatform(bool platformArgument);
void restoreQtPlatformEnvironment();

}  // namespace host
