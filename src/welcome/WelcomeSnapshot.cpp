/*
 * Copies the system's state and the saved settings into one plain value, which stays as read when
 * a setting changes later; the folder's names are worked out from its URL on request.
 */
#include "welcome/WelcomeSnapshot.h"

#include <QDir>

#include "core/FileUrl.h"
#include "host/LoginItemController.h"
#include "host/ScreenshotSpeedOptimizer.h"
#include "host/desktop/Workspace.h"

WelcomeSnapshot WelcomeSnapshot::read(const QUrl& folder) {
    WelcomeSnapshot snapshot;
    snapshot.folder = folder;
    snapshot.thumbnailDisabled = host::ScreenshotSpeedOptimizer::isAppleThumbnailDisabled();
    snapshot.loginItemEnabled = host::LoginItemController::isEnabled();
    snapshot.copyBehavior = PebbloraSettings::copyBehavior();
    snapshot.trayDuration = PebbloraSettings::trayDuration();
    snapshot.trayPosition = PebbloraSettings::trayPosition();
    snapshot.shellExtensionNeeded = host::workspace().frontApplicationNeedsShellExtension();
    return snapshot;
}

QString WelcomeSnapshot::folderName() const {
    return FileUrl::lastPathComponent(folder);
}

// Takes off the slash a folder URL ends with: "/home/me/Shots/" gives "/home/me/Shots".
QString WelcomeSnapshot::folderPath() const {
    return QDir::cleanPath(folder.toLocalFile());
}

// The root folder has no name, so it gives "/".
QString WelcomeSnapshot::folderNameOrPath() const {
    const QString name = folderName();
    return name.isEmpty() ? folderPath() : name;
}
