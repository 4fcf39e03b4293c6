#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "folder/ScreenshotFolderResolver.h"

// The persisted list of the screenshots handled last, newest first, at most ten.
// Every change except loading is written to the preferences store at once.
class RecentScreenshots final : public QObject {
    Q_OBJECT
public:
    static constexpr int kListCap = 10;
    static constexpr int kFolderFilesPerRefresh = 20;
    static const QString kPreferencesKey;  // "recentScreenshots"

    explicit RecentScreenshots(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(RecentScreenshots)

    const QList<QUrl>& recentURLs() const { return m_urls; }

    // Fills the list from the preferences store (existing files only); writes nothing back.
    void loadRecentScreenshots();
    void saveRecentScreenshots();
    // Puts the file first, drops its other entries and vanished files, saves, then refreshes.
    void addRecent(const QUrl& url);
    // Rebuilds the list from itself and the screenshot folder's newest pictures, saves.
    // Does not emit changed(): the recent window calls it while it rebuilds.
    // The folders are listed only when they changed or listWatchedFolders() was called; in
    // between, the files added here keep their newest pictures up to date.
    void refreshRecentURLsFromFolder();
    // Lists the watched folders now for their newest pictures; writes nothing.
    void listWatchedFolders();
    // Drops every entry for the file (after the window trashed it), saves, refreshes.
    void removeRecent(const QUrl& url);

Q_SIGNALS:
    // After addRecent and removeRecent: the recent window should be rebuilt.
    void changed();

private:
    // A watched folder's newest pictures, as last listed and with the files added since.
    struct FolderFiles {
        ScreenshotFolderResolver::WatchedFolder folder;
        QString key;  // the folder's standardised path
        QList<QUrl> newest;
        bool complete = false;  // every picture of the folder that counts is among them
    };

    void listFolders(const QList<ScreenshotFolderResolver::WatchedFolder>& folders);
    static FolderFiles listFolder(const ScreenshotFolderResolver::WatchedFolder& folder);
    void takeIntoFolderFiles(const QUrl& url);
    QStringList storedForm() const;
    // Saves unless the store already holds this list from our last write.
    void saveIfChanged();

    QList<QUrl> m_urls;
    std::optional<QStringList> m_saved;  // what our last write stored
    bool m_writeFailing = false;         // the last write failed and was logged
    QList<FolderFiles> m_folderFiles;
    bool m_foldersListed = false;
};
