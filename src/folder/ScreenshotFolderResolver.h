#pragma once

#include <QDateTime>
#include <QList>
#include <QUrl>

// Where screenshots are saved, how that is changed, and which pictures in a folder are newest.
// Keeps no state: every call reads the preferences or the file system afresh.
namespace ScreenshotFolderResolver {

// Where the folder of currentScreenshotFolder() came from.
enum class FolderSource {
    location,             // the screenshot domain's "location"
    flameshot,            // Flameshot's save path
    spectacle,            // Spectacle's default save location
    xfceScreenshooter,    // the Xfce screenshooter's folder
    picturesScreenshots,  // Pictures + "Screenshots", where GNOME Shell and Spectacle save
    desktop,              // ~/Desktop, when nothing else is there
};

struct ResolvedFolder {
    QUrl folder;
    FolderSource source;
};

// The screenshot domain's "location" (tilde expanded) when set; else the first existing of the
// screenshot tools' save folders and Pictures/Screenshots; else ~/Desktop. Never fails.
ResolvedFolder resolveScreenshotFolder();
QUrl currentScreenshotFolder();
// A few words for the log: "stored location", "flameshot settings", ...
QString sourceDescription(FolderSource source);

// Writes the screenshot location through the defaults tool and nudges the system UI server;
// blocks until both commands exit.
void setScreenshotFolder(const QUrl& folder);

// Picture files of the folder, newest first, at most `limit`; empty when it cannot be listed.
QList<QUrl> recentScreenshotFiles(const QUrl& folder, int limit);

// The content-modification date, or the distant past when it cannot be read.
QDateTime modificationDate(const QUrl& file);

// Earlier than every real date.
QDateTime distantPast();

}  // namespace ScreenshotFolderResolver
