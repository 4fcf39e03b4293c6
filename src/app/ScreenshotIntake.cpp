#include "app/ScreenshotIntake.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include "app/CustomerApps.h"
#include "app/UndoHistory.h"
#include "core/FileUrl.h"
#include "fileops/ClipboardWriter.h"
#include "folder/ScreenshotToolNames.h"
#include "folder/ScreenshotWatcher.h"
#include "host/MachineIdentity.h"
#include "host/PebbloraLog.h"
#include "host/Preferences.h"
#include "host/SettingsFilesWatch.h"
#include "host/desktop/Workspace.h"
#include "naming/RecognitionLanguages.h"
#include "naming/TesseractRecognizer.h"
#include "recent/RecentScreenshots.h"
#include "tray/TrayController.h"

namespace {

// What the desktop says of the moment a screenshot is taken. The front window counts only
// when its application would name the file: a screenshot tool's own window is not the shot.
CaptureContext captureContext(const std::optional<host::RunningApplication>& front) {
    CaptureContext context;
    context.screens = host::workspace().screenAreas();
    context.machineNames = host::machineNames();
    if (front && front->window && front->localizedName &&
        ScreenshotIntake::isCustomerApp(*front->localizedName, front->bundleIdentifier)) {
        context.windowTitle = front->window->title;
        context.windowFrame = front->window->frame;
        context.windowContent = front->window->content;
        context.terminalWindow = front->terminalEmulator;
    }
    return context;
}

using ScreenshotFolderResolver::CountingRule;
using ScreenshotFolderResolver::WatchedFolder;

ScreenshotWatcher::NameFilter nameFilter(CountingRule rule) {
    if (rule == CountingRule::everyPicture) return {};
    // One matcher per watcher: it runs on that watcher's thread only.
    auto names =
        std::make_shared<const ScreenshotToolNames>(ScreenshotToolNames::forUserLanguage());
    return [names](std::string_view name) { return names->matches(name); };
}

// Reads with the models the locale or the setting chose, as this launch finds them.
std::shared_ptr<TextRecognizer> launchRecognizer(QStringList& messages) {
    const RecognitionLanguages::Choice choice = RecognitionLanguages::atLaunch();
    messages = choice.messages;
    TesseractRecognizer::Options options;
    options.languages = choice.languages;
    return std::make_shared<TesseractRecognizer>(options);
}

}  // namespace

ScreenshotIntake::ScreenshotIntake(TrayController& tray, RecentScreenshots& recent,
                                   UndoHistory& undoHistory,
                                   std::shared_ptr<TextRecognizer> recognizer, QObject* parent)
    : QObject(parent),
      m_tray(tray),
      m_recent(recent),
      m_undoHistory(undoHistory),
      m_namer(recognizer ? std::move(recognizer) : launchRecognizer(m_recognitionMessages)),
      m_namingPool(ScreenshotNamer::makeNamingPool(qBound(1, QThread::idealThreadCount() / 2, 2))) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { ++m_clipboardGeneration; });
    m_lastActiveAppName = QStringLiteral("screenshot");
    if (const auto front = host::workspace().frontmostApplication()) noteActiveApplication(*front);
}

ScreenshotIntake::~ScreenshotIntake() {
    // Naming tasks hold the namer until they end.
    m_namingPool->clear();
    m_namingPool->waitForDone();
}

bool ScreenshotIntake::isCustomerApp(const QString& name,
                                     const std::optional<QString>& bundleIdentifier) {
    return CustomerApps::isCustomerApp(name, bundleIdentifier,
                                       QString::fromLatin1(host::kApplicationDomain));
}

void ScreenshotIntake::startWatching(const QUrl& folder) {
    startWatching(QList<WatchedFolder>{
        {folder, ScreenshotFolderResolver::FolderSource::location, CountingRule::everyPicture}});
}

void ScreenshotIntake::startWatching(const QList<WatchedFolder>& folders) {
    std::vector<Watch> kept;
    std::vector<ScreenshotWatcher*> added;
    QPointer<ScreenshotIntake> self(this);
    for (const WatchedFolder& folder : folders) {
        const auto same = std::find_if(m_watchers.begin(), m_watchers.end(), [&](const Watch& w) {
            return w.watcher && w.folder.folder == folder.folder && w.folder.rule == folder.rule;
        });
        if (same != m_watchers.end()) {
            kept.push_back({folder, std::move(same->watcher)});
            continue;
        }
        auto watcher = std::make_unique<ScreenshotWatcher>(
            folder.folder,
            [self](const QUrl& url) {
                QMetaObject::invokeMethod(
                    self,
                    [self, url] {
                        if (self) self->handleNewScreenshot(url);
                    },
                    Qt::QueuedConnection);
            },
            nameFilter(folder.rule));
        host::PebbloraLog::write(QStringLiteral("screenshot folder from ") +
                                 ScreenshotFolderResolver::sourceDescription(folder.source) +
                                 QLatin1Char(' ') +
                                 host::PebbloraLog::printablePath(folder.folder.toLocalFile()));
        host::PebbloraLog::write(QStringLiteral("watching ") +
                                 host::PebbloraLog::printablePath(folder.folder.toLocalFile()));
        added.push_back(watcher.get());
        kept.push_back({folder, std::move(watcher)});
    }
    for (Watch& old : m_watchers)
        if (old.watcher) old.watcher->stop();
    m_watchers = std::move(kept);

    installTrayCallbacks();

    for (ScreenshotWatcher* watcher : added) watcher->start();
}

void ScreenshotIntake::installTrayCallbacks() {
    QPointer<ScreenshotIntake> self(this);
    // The rows outlive a folder change; their callbacks always reach the current watchers.
    m_tray.onRenamed = [self](const QUrl& newURL) {
        if (!self) return;
        self->ignoreInWatcher(newURL);
        if (self->m_holdRecent)
            self->m_heldRecent.append(newURL);
        else
            self->m_recent.addRecent(newURL);
    };
    m_tray.onRenameUndoable = [self](const QUrl& oldURL, const QUrl& newURL) {
        if (self) self->m_undoHistory.pushUndo(UndoableAction::rename(oldURL, newURL));
    };
    m_tray.onTrashUndoable = [self](const QUrl& originalURL, const QUrl& trashedURL) {
        if (self) self->m_undoHistory.pushUndo(UndoableAction::trash(originalURL, trashedURL));
    };
    m_tray.onUndoPerformed = [self](const UndoableAction& action, const QUrl& restoredUrl) {
        if (self) self->m_undoHistory.undoPerformed(action, restoredUrl);
    };
}

void ScreenshotIntake::watchScreenshotFolders() {
    const ScreenshotFolderResolver::ScreenshotFolders folders =
        ScreenshotFolderResolver::screenshotFolders();
    for (const auto& skipped : folders.skipped)
        if (!m_skippedFolders.contains(skipped))
            host::PebbloraLog::write(
                QStringLiteral("skipped ") + skipped.reason + QStringLiteral(" from ") +
                ScreenshotFolderResolver::sourceDescription(skipped.source) + QLatin1Char(' ') +
                host::PebbloraLog::printablePath(skipped.path));
    m_skippedFolders = folders.skipped;
    startWatching(folders.watched);
}

ScreenshotWatcher* ScreenshotIntake::watcher() const {
    return m_watchers.empty() ? nullptr : m_watchers.front().watcher.get();
}

void ScreenshotIntake::ignoreInWatcher(const QUrl& url) {
    for (const Watch& w : m_watchers) w.watcher->ignore(url);
}

QList<WatchedFolder> ScreenshotIntake::watchedFolders() const {
    QList<WatchedFolder> folders;
    for (const Watch& w : m_watchers) folders.append(w.folder);
    return folders;
}

void ScreenshotIntake::handleNewScreenshot(const QUrl& url) {
    const QUrl u = FileUrl::standardized(url);
    if (m_tray.containsScreenshot(u)) {
        ignoreInWatcher(u);
        host::PebbloraLog::write(QStringLiteral("ignored already visible ") +
                                 host::PebbloraLog::printablePath(u.toLocalFile()));
        return;
    }
    host::PebbloraLog::write(QStringLiteral("detected ") +
                             host::PebbloraLog::printablePath(u.toLocalFile()));

    const std::optional<host::RunningApplication> front = host::workspace().frontmostApplication();
    if (front) noteActiveApplication(*front);
    const CaptureContext context = captureContext(front);

    const QString fallback = ScreenshotNamer::fallbackName(m_lastActiveAppName, u);
    // The dated name first: building the row's widgets takes milliseconds, so the row comes
    // only once the file has its name and its reading has started.
    const QUuid id = m_tray.addItem(u, fallback);
    m_holdRecent = true;
    m_tray.updateSuggestion(id, fallback, true);
    m_holdRecent = false;
    const QUrl current = m_tray.fileURL(id).value_or(u);

    // The reading starts on the dated name, the rename done: the recognizer opens the file by
    // its path. The row, the store's write, the copy and the status line run beside it.
    m_namer.suggestFilenameAsync(current, m_lastActiveAppName, m_namingPool.get(), context)
        .then(this, [this, id](const QString& filename) { applySuggestion(id, filename); });
    m_tray.showItem(id);

    for (const QUrl& renamed : std::exchange(m_heldRecent, {})) m_recent.addRecent(renamed);
    m_tray.markNaming(id);
    // A successful rename has put the new name in the recent list already (onRenamed), where
    // it would replace this one: the file goes in under the name it kept only.
    if (current == u) m_recent.addRecent(u);

    const CopyBehavior behavior = PebbloraSettings::copyBehavior();
    if (behavior != CopyBehavior::none && ClipboardWriter::copy(current, behavior))
        m_intakeCopies.insert(id, {m_clipboardGeneration, behavior});
}

void ScreenshotIntake::applySuggestion(const QUuid& itemID, const QString& filename) {
    // A reading cut short by quitting suggests a name without the screen text: drop it.
    if (m_quitting) return;
    const std::optional<QUrl> before = m_tray.fileURL(itemID);
    m_tray.updateSuggestion(itemID, filename, true);
    const std::optional<QUrl> after = m_tray.fileURL(itemID);

    // The copy made at intake names the dated file; follow the rename unless the clipboard
    // has been taken since (by us for something else, or by another application).
    const auto copy = m_intakeCopies.find(itemID);
    if (copy == m_intakeCopies.end()) return;
    const IntakeCopy made = *copy;
    m_intakeCopies.erase(copy);
    if (!after || after == before) return;
    if (m_clipboardGeneration != made.clipboardGeneration) return;
    ClipboardWriter::copy(*after, made.behavior);
}

void ScreenshotIntake::observeActiveApplication() {
    QPointer<ScreenshotIntake> self(this);
    connect(&host::workspace(), &host::Workspace::applicationActivated, this,
            [self](const host::RunningApplication& application) {
                QMetaObject::invokeMethod(
                    self,
                    [self, application] {
                        if (self) self->noteActiveApplication(application);
                    },
                    Qt::QueuedConnection);
            });
}

void ScreenshotIntake::noteActiveApplication(const host::RunningApplication& application) {
    // The one in front cannot be named, so the last one named is not the one in front.
    if (application.unidentified) {
        m_lastActiveAppName = QStringLiteral("screenshot");
        return;
    }
    if (!application.localizedName) return;
    if (isCustomerApp(*application.localizedName, application.bundleIdentifier))
        m_lastActiveAppName = *application.localizedName;
}

void ScreenshotIntake::watchSettingsFiles() {
    m_settingsWatch = new host::SettingsFilesWatch(ScreenshotFolderResolver::settingsFiles(), this);
    connect(m_settingsWatch, &host::SettingsFilesWatch::changed, this,
            &ScreenshotIntake::watchScreenshotFolders);
}

void ScreenshotIntake::prepareReading() {
    for (const QString& message : m_recognitionMessages) host::PebbloraLog::write(message);
    m_namer.prepareEngines(m_namingPool.get());
}

bool ScreenshotIntake::stop(const QDeadlineTimer& deadline) {
    m_quitting = true;
    m_namer.cancelRecognitions();
    m_namingPool->clear();
    delete m_settingsWatch;
    m_settingsWatch = nullptr;
    // All are told to stop before the first is joined, each join itself bounded.
    for (Watch& w : m_watchers) w.watcher->stop();
    m_watchers.clear();
    return m_namingPool->waitForDone(static_cast<int>(deadline.remainingTime()));
}
