#include "recent/RecentScreenshots.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QSet>

#include "core/FileUrl.h"
#include "folder/ScreenshotFolderResolver.h"
#include "host/FileSystem.h"
#include "host/Preferences.h"

namespace {

bool existsOnDisk(const QUrl& url) {
    return host::exists(url.toLocalFile());
}

}  // namespace

const QString RecentScreenshots::preferencesKey = QStringLiteral("recentScreenshots");

RecentScreenshots::RecentScreenshots(QObject* parent) : QObject(parent) {}

void RecentScreenshots::loadRecentScreenshots() {
    const QStringList stored =
        host::Preferences::standard().stringArray(preferencesKey).value_or(QStringList());
    QList<QUrl> loaded;
    for (const QString& path : stored) {
        const QUrl url = FileUrl::standardized(QUrl::fromLocalFile(path));
        if (existsOnDisk(url)) loaded.append(url);
        if (loaded.size() == listCap) break;
    }
    urls = loaded;
}

void RecentScreenshots::saveRecentScreenshots() const {
    QStringList paths;
    paths.reserve(urls.size());
    for (const QUrl& url : urls) paths.append(url.toLocalFile());
    host::Preferences::standard().setStringArray(preferencesKey, paths);
}

void RecentScreenshots::addRecent(const QUrl& url) {
    const QUrl added = FileUrl::standardized(url);
    urls.removeIf([&added](const QUrl& entry) {
        return FileUrl::standardized(entry) == added || !existsOnDisk(entry);
    });
    urls.prepend(added);
    if (urls.size() > listCap) urls.resize(listCap);
    saveRecentScreenshots();
    refreshRecentURLsFromFolder();
    Q_EMIT changed();
}

void RecentScreenshots::refreshRecentURLsFromFolder() {
    // Every watched folder, its files by its own rule; the list's entries are ours already.
    QList<QUrl> folderFiles;
    QSet<QString> folderKeys;
    for (const auto& watched : ScreenshotFolderResolver::screenshotFolders().watched) {
        folderFiles +=
            ScreenshotFolderResolver::recentScreenshotFiles(watched, folderFilesPerRefresh);
        folderKeys.insert(FileUrl::standardized(watched.folder).toLocalFile());
    }

    struct Candidate {
        QUrl url;
        QDateTime date;
    };
    // The list first, then the folder's files: equal dates keep this order.
    std::vector<Candidate> candidates;
    for (const QUrl& url : urls + folderFiles) {
        if (!existsOnDisk(url)) continue;
        const QUrl standardized = FileUrl::standardized(url);
        const QString parent =
            FileUrl::standardized(FileUrl::deletingLastPathComponent(standardized)).toLocalFile();
        if (!folderKeys.contains(parent)) continue;
        // One date per candidate: a file written during the sort cannot upset it.
        candidates.push_back(
            {standardized, ScreenshotFolderResolver::modificationDate(standardized)});
    }
    // Equal dates keep their order, so the list's own entries stay ahead of the folder's.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.date > b.date; });

    QList<QUrl> refreshed;
    for (const Candidate& candidate : candidates) {
        if (refreshed.contains(candidate.url)) continue;
        refreshed.append(candidate.url);
        if (refreshed.size() == listCap) break;
    }
    urls = refreshed;
    saveRecentScreenshots();
}

void RecentScreenshots::removeRecent(const QUrl& url) {
    const QUrl removed = FileUrl::standardized(url);
    urls.removeIf(
        [&removed](const QUrl& entry) { return FileUrl::standardized(entry) == removed; });
    saveRecentScreenshots();
    refreshRecentURLsFromFolder();
    Q_EMIT changed();
}
