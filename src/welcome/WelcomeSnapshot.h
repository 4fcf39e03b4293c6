#pragma once

#include <QString>
#include <QUrl>

#include "core/PebbloraSettings.h"

// What the welcome window shows, read once when it is built.
struct WelcomeSnapshot {
    QUrl folder;
    bool thumbnailDisabled = false;
    bool loginItemEnabled = false;
    CopyBehavior copyBehavior = PebbloraSettings::kDefaultCopyBehavior;
    TrayDuration trayDuration = PebbloraSettings::kDefaultTrayDuration;
    TrayPosition trayPosition = PebbloraSettings::kDefaultTrayPosition;
    // The desktop names the application in front only to our Shell extension, not on yet.
    bool shellExtensionNeeded = false;

    // The system's state and the settings of this moment, describing `folder`.
    static WelcomeSnapshot read(const QUrl& folder);

    // The folder's last path component; empty for the root folder.
    QString folderName() const;
    // The full path, without a trailing slash.
    QString folderPath() const;
    // The name, or the full path where there is no name.
    QString folderNameOrPath() const;
};
