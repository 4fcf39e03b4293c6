#pragma once

#include <QDateTime>
#include <QList>
#include <QUrl>

// Where screenshots are saved, how that is changed, and which pictures in a folder are newest.
// Keeps no state: every call reads the preferences or the file system afresh.
namespace ScreenshotFolderResolver {

// The screenshot domain's "location" (tilde expanded), else ~/Desktop. Never fails.
QUrl currentScreenshotFolder();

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
