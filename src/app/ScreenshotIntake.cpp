// The road of each new screenshot through the controller: reported by the watcher, shown in
// the tray, renamed to a dated name at once, copied, then renamed from its screen text.

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "app/PebbloraApp.h"
#include "core/FileUrl.h"
#include "fileops/ClipboardWriter.h"
#include "folder/ScreenshotToolNames.h"
#include "folder/ScreenshotWatcher.h"
#include "host/MachineIdentity.h"
#include "host/PebbloraLog.h"
#include "host/desktop/Workspace.h"
#include "tray/TrayController.h"

namespace {

// What the desktop says of the moment a screenshot is taken. The front window counts only
// when its application would name the file: a screenshot tool's own window is not the shot.
CaptureContext captureContext(const std::optional<host::RunningApplication>& front) {
    CaptureContext context;
    context.screens = host::workspace().screenAreas();
    context.machineNames = host::machineNames();
    if (front && front->window && front->localizedName &&
        PebbloraApp::isCustomerApp(*front->localizedName, front->bundleIdentifier)) {
        context.windowTitle = front->window->title;
        context.windowFrame = front->window->frame;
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

}  // namespace

void PebbloraApp::startWatching(const QUrl& folder) {
    startWatching(QList<WatchedFolder>{
        {folder, ScreenshotFolderResolver::FolderSource::location, CountingRule::everyPicture}});
}

void PebbloraApp::startWatching(const QList<WatchedFolder>& folders) {
    std::vector<Watch> kept;
    std::vector<ScreenshotWatcher*> added;
    QPointer<PebbloraApp> self(this);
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
        PebbloraLog::write(QStringLiteral("screenshot folder from ") +
                           ScreenshotFolderResolver::sourceDescription(folder.source) +
                           QLatin1Char(' ') +
                           PebbloraLog::printablePath(folder.folder.toLocalFile()));
        PebbloraLog::write(QStringLiteral("watching ") +
                           PebbloraLog::printablePath(folder.folder.toLocalFile()));
        added.push_back(watcher.get());
        kept.push_back({folder, std::move(watcher)});
    }
    for (Watch& old : m_watchers)
        if (old.watcher) old.watcher->stop();
    m_watchers = std::move(kept);

    // The rows outlive a folder change; their callbacks always reach the current watchers.
    m_trayController->onRenamed = [self](const QUrl& newURL) {
        if (!self) return;
        self->ignoreInWatcher(newURL);
        if (self->m_holdRecent)
            self->m_heldRecent.append(newURL);
        else
            self->addRecent(newURL);
    };
    m_trayController->onRenameUndoable = [self](const QUrl& oldURL, const QUrl& newURL) {
        if (self) self->pushUndo(UndoableAction::rename(oldURL, newURL));
    };
    m_trayController->onTrashUndoable = [self](const QUrl& originalURL, const QUrl& trashedURL) {
        if (self) self->pushUndo(UndoableAction::trash(originalURL, trashedURL));
    };
    m_trayController->onUndoPerformed = [self](const UndoableAction& action,
                                               const QUrl& restoredURL) {
        if (self) self->undoPerformed(action, restoredURL);
    };

    for (ScreenshotWatcher* watcher : added) watcher->start();
}

void PebbloraApp::watchScreenshotFolders() {
    const ScreenshotFolderResolver::ScreenshotFolders folders =
        ScreenshotFolderResolver::screenshotFolders();
    for (const auto& skipped : folders.skipped)
        if (!m_skippedFolders.contains(skipped))
            PebbloraLog::write(QStringLiteral("skipped ") + skipped.reason +
                               QStringLiteral(" from ") +
                               ScreenshotFolderResolver::sourceDescription(skipped.source) +
                               QLatin1Char(' ') + PebbloraLog::printablePath(skipped.path));
    m_skippedFolders = folders.skipped;
    startWatching(folders.watched);
}

ScreenshotWatcher* PebbloraApp::watcher() const {
    return m_watchers.empty() ? nullptr : m_watchers.front().watcher.get();
}

QList<WatchedFolder> PebbloraApp::watchedFolders() const {
    QList<WatchedFolder> folders;
    for (const Watch& w : m_watchers) folders.append(w.folder);
    return folders;
}

void PebbloraApp::handleNewScreenshot(const QUrl& url) {
    const QUrl u = FileUrl::standardized(url);
    if (m_trayController->containsScreenshot(u)) {
        ignoreInWatcher(u);
        PebbloraLog::write(QStringLiteral("ignored already visible ") +
                           PebbloraLog::printablePath(u.toLocalFile()));
        return;
    }
    PebbloraLog::write(QStringLiteral("detected ") + PebbloraLog::printablePath(u.toLocalFile()));

    const std::optional<host::RunningApplication> front = host::workspace().frontmostApplication();
    if (front) noteActiveApplication(*front);
    const CaptureContext context = captureContext(front);

    const QString fallback = ScreenshotNamer::fallbackName(m_lastActiveAppName, u);
    const QUuid id = m_trayController->addScreenshot(u, fallback);
    m_holdRecent = true;
    m_trayController->updateSuggestion(id, fallback, true);
    m_holdRecent = false;
    const QUrl current = m_trayController->fileURL(id).value_or(u);

    // The reading starts on the dated name, the rename done: the recognizer opens the file by
    // its path. The store's write, the copy and the status line run beside it.
    m_namer.suggestFilenameAsync(current, m_lastActiveAppName, m_namingPool.get(), context)
        .then(this, [this, id](const QString& filename) { applySuggestion(id, filename); });

    for (const QUrl& renamed : std::exchange(m_heldRecent, {})) addRecent(renamed);
    m_trayController->markNaming(id);
    // A successful rename has put the new name in the recent list already (onRenamed), where
    // it would replace this one: the file goes in under the name it kept only.
    if (current == u) addRecent(u);

    const CopyBehavior behavior = PebbloraSettings::copyBehavior();
    if (behavior != CopyBehavior::none && ClipboardWriter::copy(current, behavior))
        m_intakeCopies.insert(id, {m_clipboardGeneration, behavior});
}

void PebbloraApp::applySuggestion(const QUuid& itemID, const QString& filename) {
    // A reading cut short by quitting suggests a name without the screen text: drop it.
    if (m_quitting) return;
    const std::optional<QUrl> before = m_trayController->fileURL(itemID);
    m_trayController->updateSuggestion(itemID, filename, true);
    const std::optional<QUrl> after = m_trayController->fileURL(itemID);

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

void PebbloraApp::followClipboardChanges() {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { ++m_clipboardGeneration; });
}

void PebbloraApp::observeActiveApplication() {
    QPointer<PebbloraApp> self(this);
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

void PebbloraApp::noteActiveApplication(const host::RunningApplication& application) {
    // The one in front cannot be named, so the last one named is not the one in front.
    if (application.unidentified) {
        m_lastActiveAppName = QStringLiteral("screenshot");
        return;
    }
    if (!application.localizedName) return;
    if (isCustomerApp(*application.localizedName, application.bundleIdentifier))
        m_lastActiveAppName = *application.localizedName;
}
