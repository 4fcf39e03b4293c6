#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "host/ScreenshotTools.h"

// Where the desktop's own screenshot tools save, read from their settings files under
// $XDG_CONFIG_HOME. Each answer is an absolute path ("~" expanded, a relative path taken
// from the home folder); nothing here checks that the folder exists.
namespace host {

// The folder the tool's settings file names, as its row says where and how; none for a tool
// without such a setting.
std::optional<QString> saveFolder(const ScreenshotTool& tool);

// The Pictures folder of the XDG user dirs (user-dirs.dirs), else ~/Pictures.
QString picturesFolder();

// The files the answers above are read from: the tools' settings and the user dirs.
QStringList screenshotToolSettingsFiles();

// "Screenshots" as GNOME Shell names its folder in the user's language.
QString gnomeScreenshotsFolderName();
// A text of a tool's own message catalogue (gettext domain) in the user's language; the text
// itself when there is no translation.
QString toolTranslation(const char* domain, const char* text);
// Where the tools' message catalogues are looked up; tests point it at their own.
void setMessageCatalogueFolderForTesting(const QString& folder);

// What a folder that nobody chose by hand (a tool's setting, a default) turns out to be.
struct FolderCheck {
    // Links, "." and ".." resolved as far as the folder exists, the rest appended.
    QString resolved;
    // Why it must not be watched: "root folder", "home folder", "system folder" or
    // "folder of another user"; none when it may. One not made yet is judged by the nearest
    // folder above it that exists.
    std::optional<QString> refusal;
};
FolderCheck checkUnchosenFolder(const QString& folder);

}  // namespace host
