#pragma once

#include <QDateTime>
#include <QList>
#include <QUrl>

// Where screenshots are saved, how that is changed, and which pictures in a folder are newest.
// Keeps no state: every call reads the preferences or the file system afresh.
namespace ScreenshotFolderResolver {

// Where a watched folder came from.
enum class FolderSource {
    location,             // the screenshot domain's "location"
    flameshot,            // Flameshot's save path
    spectacle,            // Spectacle's default save location
    xfceScreenshooter,    // the Xfce screenshooter's folder
    picturesScreenshots,  // Pictures + "Screenshots", where GNOME Shell saves
    pictures,             // the Pictures folder itself, where the tools save by default
};

// Which pictures of a watched folder are screenshots.
enum class CountingRule {
    everyPicture,   // a folder that screenshots are saved into
    toolNamesOnly,  // a shared folder: only files named as a screenshot tool names them
};

struct WatchedFolder {
    QUrl folder;
    FolderSource source;
    CountingRule rule;
    bool operator==(const WatchedFolder&) const = default;
};

// A folder that a tool's settings or a default named, passed over.
struct SkippedFolder {
    QString path;
    FolderSource source;
    QString reason;  // "system folder", "home folder", ...
    bool operator==(const SkippedFolder&) const = default;
};

struct ScreenshotFolders {
    QList<WatchedFolder> watched;
    QList<SkippedFolder> skipped;
};

// A stored "location" is the one folder, wherever it points, and every picture in it counts.
// With none, every folder the desktop's screenshot tools save into: the folders their
// settings name and Pictures/"Screenshots", even while missing, where every picture counts,
// and Pictures itself, where only tool-named files count. A folder nobody chose is skipped
// when it is /, the home, a system folder or not the user's own. Reads everything afresh.
ScreenshotFolders screenshotFolders();

struct ResolvedFolder {
    QUrl folder;
    FolderSource source;
};

// The one folder shown where a single folder is shown: the stored location, else the first
// folder of a tool's settings, else Pictures/"Screenshots" when it exists, else Pictures.
ResolvedFolder resolveScreenshotFolder();
QUrl currentScreenshotFolder();
// A few words for the log: "stored location", "flameshot settings", ...
QString sourceDescription(FolderSource source);

// The files whose change can move the watched folders: the screenshot domain's, the tools'
// settings and the user dirs.
QStringList settingsFiles();

// Whether a picture of that name counts in a folder with that rule.
bool countsAsScreenshot(CountingRule rule, const QString& fileName);

// Writes the screenshot location through the defaults tool and nudges the system UI server;
// blocks until both commands exit.
void setScreenshotFolder(const QUrl& folder);

// Picture files of the folder, newest first, at most `limit`; empty when it cannot be listed.
QList<QUrl> recentScreenshotFiles(const QUrl& folder, int limit);
// The same, of those that count by the folder's rule.
QList<QUrl> recentScreenshotFiles(const WatchedFolder& folder, int limit);
// Whether recentScreenshotFiles(folder, ...) would take that file, by its name alone.
bool countsAsRecentScreenshot(const WatchedFolder& folder, const QUrl& file);

// The content-modification date, or the distant past when it cannot be read.
QDateTime modificationDate(const QUrl& file);

// Earlier than every real date.
QDateTime distantPast();

}  // namespace ScreenshotFolderResolver
