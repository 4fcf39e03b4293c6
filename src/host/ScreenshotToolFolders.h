#pragma once

#include <optional>

#include <QString>

// Where the desktop's own screenshot tools save, read from their settings files under
// $XDG_CONFIG_HOME. Each answer is an absolute path ("~" expanded, a relative path taken
// from the home folder); nothing here checks that the folder exists.
namespace host {

// Flameshot: flameshot/flameshot.ini, [General] savePath.
std::optional<QString> flameshotSaveFolder();
// KDE Spectacle: spectaclerc, [Save] defaultSaveLocation (a file URL or a path).
std::optional<QString> spectacleSaveFolder();
// Xfce screenshooter: xfce4/xfce4-screenshooter, screenshot_dir (a file URL or a path).
std::optional<QString> xfceScreenshooterSaveFolder();

// The Pictures folder of the XDG user dirs (user-dirs.dirs), else ~/Pictures.
QString picturesFolder();

// "Screenshots" as GNOME Shell names its folder in the user's language.
QString gnomeScreenshotsFolderName();
// Where gnome-shell's message catalogue is looked up; tests point it at their own.
void setMessageCatalogueFolderForTesting(const QString& folder);

}  // namespace host
