#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

#include "core/PebbloraSettings.h"
#include "folder/ScreenshotFolderResolver.h"
#include "naming/ScreenshotNamer.h"

class QThreadPool;
class RecentScreenshots;
class ScreenshotWatcher;
class TextRecognizer;
class TrayController;
class UndoHistory;
namespace host {
struct RunningApplication;
class SettingsFilesWatch;
}  // namespace host

// The road of each new screenshot: reported by a watcher, shown in the tray, renamed to a
// dated name at once, copied, then renamed from its screen text. Also keeps the name of the
// application the user worked in, which starts every file name.
class ScreenshotIntake final : public QObject {
    Q_OBJECT
public:
    // Without a recognizer the screen text is read with Tesseract.
    ScreenshotIntake(TrayController& tray, RecentScreenshots& recent, UndoHistory& undoHistory,
                     std::shared_ptr<TextRecognizer> recognizer, QObject* parent = nullptr);
    ~ScreenshotIntake() override;
    Q_DISABLE_COPY_MOVE(ScreenshotIntake)

    // One folder that the user chose, every picture counting.
    void startWatching(const QUrl& folder);
    // These folders, each with its rule; the watchers of folders that stay are kept.
    void startWatching(const QList<ScreenshotFolderResolver::WatchedFolder>& folders);
    // The folders the stored location or the screenshot tools' settings name now.
    void watchScreenshotFolders();
    // Follows a new stored location or a tool's new save folder while running.
    void watchSettingsFiles();
    void handleNewScreenshot(const QUrl& url);
    void observeActiveApplication();
    // Keeps the watchers from taking a file that we put back or renamed.
    void ignoreInWatcher(const QUrl& url);

    // Says which recognition models were chosen, and readies the engines in the background.
    void prepareReading();
    // Stops the naming and the watchers within `deadline`; answers whether the naming threads
    // were idle when it ended. Suggestions finished after this are never applied.
    bool stop(const QDeadlineTimer& deadline);

    // Whether an application counts as the source of a screenshot.
    static bool isCustomerApp(const QString& name, const std::optional<QString>& bundleIdentifier);

    const QString& lastActiveAppName() const { return m_lastActiveAppName; }
    // The first watcher, if any.
    ScreenshotWatcher* watcher() const;
    QList<ScreenshotFolderResolver::WatchedFolder> watchedFolders() const;

private:
    void installTrayCallbacks();
    void applySuggestion(const QUuid& itemID, const QString& filename);
    void noteActiveApplication(const host::RunningApplication& application);

    TrayController& m_tray;
    RecentScreenshots& m_recent;
    UndoHistory& m_undoHistory;
    struct Watch {
        ScreenshotFolderResolver::WatchedFolder folder;
        std::unique_ptr<ScreenshotWatcher> watcher;
    };
    std::vector<Watch> m_watchers;
    QList<ScreenshotFolderResolver::SkippedFolder> m_skippedFolders;  // as last logged
    host::SettingsFilesWatch* m_settingsWatch = nullptr;
    // Said in the log at launch: which recognition models were chosen, and any missing.
    QStringList m_recognitionMessages;
    ScreenshotNamer m_namer;
    std::unique_ptr<QThreadPool> m_namingPool;
    // What the intake put on the clipboard for a row, so the copy can follow the file's
    // rename while nobody else has taken the clipboard.
    struct IntakeCopy {
        quint64 clipboardGeneration;
        CopyBehavior behavior;
    };
    QHash<QUuid, IntakeCopy> m_intakeCopies;
    // While a new screenshot gets its dated name, the recent list waits for the reading to
    // start: writing the store first would hold the recognizer back.
    bool m_holdRecent = false;
    QList<QUrl> m_heldRecent;
    quint64 m_clipboardGeneration = 0;  // counts every change of the clipboard
    QString m_lastActiveAppName;
    bool m_quitting = false;
};
