#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// The persisted list of the screenshots handled last, newest first, at most ten.
// Every change except loading is written to the preferences store at once.
class RecentScreenshots final : public QObject {
    Q_OBJECT
public:
    static constexpr int listCap = 10;
    static constexpr int folderFilesPerRefresh = 20;
    static const QString preferencesKey;  // "recentScreenshots"

    explicit RecentScreenshots(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(RecentScreenshots)

    const QList<QUrl>& recentURLs() const { return urls; }

    // Fills the list from the preferences store (existing files only); writes nothing back.
    void loadRecentScreenshots();
    void saveRecentScreenshots() const;
    // Puts the file first, drops its other entries and vanished files, saves, then refreshes.
    void addRecent(const QUrl& url);
    // Rebuilds the list from itself and the screenshot folder's newest pictures, saves.
    // Does not emit changed(): the recent window calls it while it rebuilds.
    void refreshRecentURLsFromFolder();
    // Drops every entry for the file (after the window trashed it), saves, refreshes.
    void removeRecent(const QUrl& url);

Q_SIGNALS:
    // After addRecent and removeRecent: the recent window should be rebuilt.
    void changed();

private:
    QList<QUrl> urls;
};
