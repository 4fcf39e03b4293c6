#include "recent/RecentScreenshots.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QSet>

#include "core/FileUrl.h"
#include "folder/ScreenshotFolderResolver.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"
#include "host/Preferences.h"

namespace {

bool existsOnDisk(const QUrl& url) {
    return host::exists(url.toLocalFile());
}

// Kept per folder between listings: twice what a refresh merges, so that files removed since
// the listing rarely leave fewer than that.
constexpr int kFolderFilesKept = 2 * RecentScreenshots::kFolderFilesPerRefresh;

QString folderKey(const ScreenshotFolderResolver::WatchedFolder& watched) {
    return FileUrl::standardized(watched.folder).toLocalFile();
}

QString parentKey(const QUrl& standardized) {
    return FileUrl::standardized(FileUrl::deletingLastPathComponent(standardized)).toLocalFile();
}

}  // namespace

const QString RecentScreenshots::kPreferencesKey = QStringLiteral("recentScreenshots");

RecentScreenshots::RecentScreenshots(QObject* parent) : QObject(parent) {}

void RecentScreenshots::loadRecentScreenshots() {
    const QStringList stored =
        host::Preferences::standard().stringArray(kPreferencesKey).value_or(QStringList());
    QList<QUrl> loaded;
    for (const QString& path : stored) {
        const QUrl url = FileUrl::standardized(QUrl::fromLocalFile(path));
        if (existsOnDisk(url)) loaded.append(url);
        if (loaded.size() == kListCap) break;
    }
    m_urls = loaded;
    m_saved.reset();
}

QStringList RecentScreenshots::storedForm() const {
    QStringList paths;
    paths.reserve(m_urls.size());
    for (const QUrl& url : m_urls) paths.append(url.toLocalFile());
    return paths;
}

void RecentScreenshots::saveRecentScreenshots() {
    const QStringList paths = storedForm();
    const host::Preferences preferences = host::Preferences::standard();
    if (!preferences.setStringArray(kPreferencesKey, paths)) {
        // The list stays as it is in memory and the next change tries again; the log is
        // told once until a write works, not at every rebuild of the recent window.
        m_saved.reset();
        if (!m_writeFailing)
            host::PebbloraLog::write(QStringLiteral("recent list write failed ") +
                                     host::PebbloraLog::printablePath(preferences.filePath()));
        m_writeFailing = true;
        return;
    }
    m_saved = paths;
    m_writeFailing = false;
}

// Each write of the store is synced to disk; a screenshot changes the list a few times
// over, and rewriting what is there already would only hold the GUI thread up.
void RecentScreenshots::saveIfChanged() {
    if (m_saved != storedForm()) saveRecentScreenshots();
}

void RecentScreenshots::addRecent(const QUrl& url) {
    const QUrl added = FileUrl::standardized(url);
    m_urls.removeIf([&added](const QUrl& entry) {
        return FileUrl::standardized(entry) == added || !existsOnDisk(entry);
    });
    m_urls.prepend(added);
    if (m_urls.size() > kListCap) m_urls.resize(kListCap);
    takeIntoFolderFiles(added);
    refreshRecentURLsFromFolder();
    Q_EMIT changed();
}

void RecentScreenshots::listWatchedFolders() {
    listFolders(ScreenshotFolderResolver::screenshotFolders().watched);
}

void RecentScreenshots::listFolders(const QList<ScreenshotFolderResolver::WatchedFolder>& folders) {
    m_folderFiles.clear();
    for (const auto& watched : folders) m_folderFiles.append(listFolder(watched));
    m_foldersListed = true;
}

RecentScreenshots::FolderFiles RecentScreenshots::listFolder(
    const ScreenshotFolderResolver::WatchedFolder& folder) {
    FolderFiles files{folder, folderKey(folder),
                      ScreenshotFolderResolver::recentScreenshotFiles(folder, kFolderFilesKept)};
    files.complete = files.newest.size() < kFolderFilesKept;
    return files;
}

// Every new screenshot and every name we give passes through addRecent: a folder's newest
// pictures follow from them without listing a folder of any size again.
void RecentScreenshots::takeIntoFolderFiles(const QUrl& url) {
    if (!m_foldersListed) return;
    const QString parent = parentKey(url);
    for (FolderFiles& files : m_folderFiles) {
        if (files.key != parent ||
            !ScreenshotFolderResolver::countsAsRecentScreenshot(files.folder, url))
            continue;
        files.newest.removeOne(url);
        files.newest.prepend(url);
        if (files.newest.size() <= kFolderFilesKept) continue;
        std::vector<std::pair<QDateTime, QUrl>> dated;
        for (const QUrl& file : std::as_const(files.newest))
            dated.emplace_back(ScreenshotFolderResolver::modificationDate(file), file);
        std::stable_sort(dated.begin(), dated.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        files.newest.clear();
        for (int i = 0; i < kFolderFilesKept; ++i)
            files.newest.append(dated[static_cast<size_t>(i)].second);
        files.complete = false;
    }
}

void RecentScreenshots::refreshRecentURLsFromFolder() {
    // Every watched folder, its files by its own rule; the list's entries are ours already.
    const QList<ScreenshotFolderResolver::WatchedFolder> watched =
        ScreenshotFolderResolver::screenshotFolders().watched;
    const bool sameFolders =
        m_foldersListed &&
        std::equal(watched.begin(), watched.end(), m_folderFiles.begin(), m_folderFiles.end(),
                   [](const auto& w, const FolderFiles& f) { return w == f.folder; });
    if (!sameFolders) listFolders(watched);
    QList<QUrl> folderFiles;
    QSet<QString> folderKeys;
    for (FolderFiles& files : m_folderFiles) {
        files.newest.removeIf([](const QUrl& file) { return !existsOnDisk(file); });
        // Files removed since the listing may have left fewer than a refresh merges in; the
        // older pictures behind them are known only to a new listing.
        if (!files.complete && files.newest.size() < kFolderFilesPerRefresh)
            files = listFolder(files.folder);
        folderFiles += files.newest;
        folderKeys.insert(files.key);
    }

    struct Candidate {
        QUrl url;
        QDateTime date;
    };
    // The list first, then the folder's files: equal dates keep this order.
    std::vector<Candidate> candidates;
    for (const QUrl& url : m_urls + folderFiles) {
        if (!existsOnDisk(url)) continue;
        const QUrl standardized = FileUrl::standardized(url);
        if (!folderKeys.contains(parentKey(standardized))) continue;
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
        if (refreshed.size() == kListCap) break;
    }
    m_urls = refreshed;
    saveIfChanged();
}

void RecentScreenshots::removeRecent(const QUrl& url) {
    const QUrl removed = FileUrl::standardized(url);
    m_urls.removeIf(
        [&removed](const QUrl& entry) { return FileUrl::standardized(entry) == removed; });
    refreshRecentURLsFromFolder();
    Q_EMIT changed();
}
