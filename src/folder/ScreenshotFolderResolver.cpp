/*
 * Works out which folders hold screenshots and lists the newest pictures in them. In
 * screenshotFolders() a stored location overrides everything; otherwise tool folders, the GNOME
 * screenshots folder and Pictures are checked in that order, and each one kept gets a counting
 * rule. resolveScreenshotFolder() picks the single folder to show from that result, and the
 * functions for recent files apply the rule to names. setScreenshotFolder() writes the same domain
 * and key that storedLocation() reads.
 */
#include "folder/ScreenshotFolderResolver.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QDir>
#include <QTimeZone>

#include "core/FileUrl.h"
#include "folder/ScreenshotToolNames.h"
#include "host/DirectoryEntries.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"
#include "host/Preferences.h"
#include "host/ScreenshotSpeedOptimizer.h"
#include "host/ScreenshotToolFolders.h"
#include "host/ScreenshotTools.h"
#include "host/SystemTools.h"
#include "picture/PictureExtensions.h"

namespace ScreenshotFolderResolver {
namespace {

const QString kScreenshotDomain = QStringLiteral("com.apple.screencapture");

QUrl directoryUrl(const QString& path) {
    QString p = path;
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return QUrl::fromLocalFile(p);
}

}  // namespace

QDateTime distantPast() {
    // Stands in for an unknown date, so that undated files sort behind dated ones.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

namespace {

// A missing domain, a missing key and an empty value all mean that no location was chosen.
std::optional<QString> storedLocation() {
    const auto domain = host::Preferences::open(kScreenshotDomain);
    if (!domain) return std::nullopt;
    const auto location = domain->string(QStringLiteral("location"));
    if (!location || location->isEmpty()) return std::nullopt;
    QString path = FileUrl::expandingTilde(*location);
    // A relative value is taken relative to the working directory, as a file URL would.
    if (!path.startsWith(QLatin1Char('/'))) path = QDir::currentPath() + QLatin1Char('/') + path;
    return path;
}

QString picturesScreenshotsFolder() {
    return host::picturesFolder() + QLatin1Char('/') + host::gnomeScreenshotsFolderName();
}

// The source of each tool whose settings name a folder, in the order they are consulted: the
// first one's folder is the one shown.
struct ToolSource {
    host::ScreenshotToolId tool;
    FolderSource source;
};
// The order is the priority: when two tools save into one folder, the earlier row gives it its
// source.
constexpr ToolSource kToolSources[] = {
    {host::ScreenshotToolId::flameshot, FolderSource::flameshot},
    {host::ScreenshotToolId::spectacle, FolderSource::spectacle},
    {host::ScreenshotToolId::xfceScreenshooter, FolderSource::xfceScreenshooter},
};

// Evaluated at compile time. A tool must have a row in kToolSources exactly when its
// saveFolderFormat is not none, so a tool added with settings but without a row stops the build
// instead of going unwatched.
constexpr bool everyToolWithSettingsHasASource() {
    for (const host::ScreenshotTool& tool : host::kScreenshotTools) {
        bool found = false;
        for (const ToolSource& s : kToolSources) found |= s.tool == tool.id;
        if (found != (tool.saveFolderFormat != host::SaveFolderFormat::none)) return false;
    }
    return true;
}
static_assert(everyToolWithSettingsHasASource());

// Null for a source that belongs to no tool, which is what isToolSettings() tests.
const host::ScreenshotTool* toolOf(FolderSource source) {
    for (const ToolSource& s : kToolSources)
        if (s.source == source) return &host::screenshotTool(s.tool);
    return nullptr;
}

bool isToolSettings(FolderSource source) {
    return toolOf(source) != nullptr;
}

}  // namespace

ScreenshotFolders screenshotFolders() {
    // A stored location is watched alone, and every picture in it counts.
    if (const auto location = storedLocation())
        return {{{directoryUrl(*location), FolderSource::location, CountingRule::everyPicture}},
                {}};

    // Kept in resolved form for the comparison below, so a tool folder that leads to Pictures
    // under another name still gets toolNamesOnly.
    const QString pictures = host::checkUnchosenFolder(host::picturesFolder()).resolved;
    std::vector<std::pair<std::optional<QString>, FolderSource>> candidates;
    for (const ToolSource& s : kToolSources)
        candidates.emplace_back(host::saveFolder(host::screenshotTool(s.tool)), s.source);
    candidates.emplace_back(picturesScreenshotsFolder(), FolderSource::picturesScreenshots);
    candidates.emplace_back(host::picturesFolder(), FolderSource::pictures);
    ScreenshotFolders folders;
    QStringList taken;  // resolved paths: one watcher per folder, however it is named
    for (const auto& [path, source] : candidates) {
        // The tool has no save folder to offer, which is not worth an entry among the skipped
        // ones.
        if (!path) continue;
        const QString clean = QDir::cleanPath(*path);
        host::FolderCheck check = host::checkUnchosenFolder(clean);
        // A path that does not exist yet is kept, as the folder may still be made; something that
        // exists but is no folder is refused.
        if (!check.refusal && host::exists(clean) && !host::isDirectory(clean))
            check.refusal = QStringLiteral("not a folder");
        if (check.refusal) {
            const SkippedFolder skipped{clean, source, *check.refusal};
            if (!folders.skipped.contains(skipped)) folders.skipped.append(skipped);
            continue;
        }
        // The first candidate keeps the folder. If a tool saves into the GNOME screenshots folder,
        // the entry carries the tool's source and the later candidate is dropped.
        if (taken.contains(check.resolved)) continue;
        taken.append(check.resolved);
        // A tool set to save into Pictures itself (the Xfce screenshooter writes that down at
        // its first save) does not make the photos there count.
        const CountingRule rule =
            check.resolved == pictures ? CountingRule::toolNamesOnly : CountingRule::everyPicture;
        folders.watched.append({directoryUrl(clean), source, rule});
    }
    return folders;
}

ResolvedFolder resolveScreenshotFolder() {
    const QList<WatchedFolder> watched = screenshotFolders().watched;
    const auto first = [&watched](auto&& wanted) -> std::optional<ResolvedFolder> {
        for (const WatchedFolder& w : watched)
            if (wanted(w)) return ResolvedFolder{w.folder, w.source};
        return std::nullopt;
    };
    // A chosen folder wins even when it is not on disk yet, unlike the GNOME one below, which has
    // to exist to be picked ahead of Pictures.
    if (auto found = first([](const WatchedFolder& w) {
            return w.source == FolderSource::location || isToolSettings(w.source);
        }))
        return *found;
    if (auto found = first([](const WatchedFolder& w) {
            return w.source == FolderSource::picturesScreenshots &&
                   host::isDirectory(w.folder.toLocalFile());
        }))
        return *found;
    if (auto found =
            first([](const WatchedFolder& w) { return w.source == FolderSource::pictures; }))
        return *found;
    // Reached, for example, when Pictures was refused and the GNOME folder has not been made: that
    // folder is then shown all the same.
    if (auto found = first([](const WatchedFolder&) { return true; })) return *found;
    // Everything was skipped: still name the folder GNOME Shell would make.
    return {directoryUrl(QDir::cleanPath(picturesScreenshotsFolder())),
            FolderSource::picturesScreenshots};
}

QUrl currentScreenshotFolder() {
    return resolveScreenshotFolder().folder;
}

QString sourceDescription(FolderSource source) {
    switch (source) {
        case FolderSource::location:
            return QStringLiteral("stored location");
        case FolderSource::flameshot:
        case FolderSource::spectacle:
        case FolderSource::xfceScreenshooter:
            // The three cases above are the sources listed in kToolSources, so toolOf() does not
            // return null here.
            return QLatin1String(toolOf(source)->name) + QStringLiteral(" settings");
        case FolderSource::picturesScreenshots:
            return QStringLiteral("pictures screenshots folder");
        case FolderSource::pictures:
            return QStringLiteral("pictures folder");
    }
    return {};
}

QStringList settingsFiles() {
    QStringList files;
    if (const auto domain = host::Preferences::open(kScreenshotDomain))
        files.append(domain->filePath());
    return files + host::screenshotToolSettingsFiles();
}

// Looks at the name alone and leaves the extension to the caller. With everyPicture the tool names
// are not consulted at all.
bool countsAsScreenshot(CountingRule rule, const QString& fileName) {
    return rule == CountingRule::everyPicture ||
           ScreenshotToolNames::keptForThisThread().matches(fileName);
}

void setScreenshotFolder(const QUrl& folder) {
    const QString path = folder.toLocalFile();
    host::PebbloraLog::write(QStringLiteral("set screenshot folder ") +
                             host::PebbloraLog::printablePath(path));
    const host::SystemTools tools = host::systemTools();
    // The location is written before SystemUIServer is ended, so that when it starts again it
    // finds the new value.
    host::ScreenshotSpeedOptimizer::run(tools.defaults, {QStringLiteral("write"), kScreenshotDomain,
                                                         QStringLiteral("location"), path});
    host::ScreenshotSpeedOptimizer::run(tools.killall, {QStringLiteral("SystemUIServer")});
}

namespace {

QList<QUrl> newestPictures(const QUrl& folder, int limit,
                           const std::function<bool(const QString&)>& counts) {
    // A limit of zero or less, like a folder that cannot be listed, gives an empty list rather
    // than an error.
    if (limit <= 0) return {};
    const auto entries = host::listDirectory(folder.toLocalFile());
    if (!entries) return {};

    struct Candidate {
        QUrl url;
        QDateTime date;
    };
    std::vector<Candidate> candidates;
    for (const host::DirectoryEntry& entry : *entries) {
        const QUrl url = QUrl::fromLocalFile(entry.path);
        // A folder or pipe named like a picture is not a screenshot.
        if (!entry.isRegularFile || !PictureExtensions::isPicture(FileUrl::pathExtension(url)))
            continue;
        // An empty `counts` means no filter: every regular picture file stays in.
        if (counts && !counts(entry.name)) continue;
        candidates.push_back({url, entry.modified.value_or(distantPast())});
    }
    // Dates come with the listing; equal dates keep the listing order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.date > b.date; });

    QList<QUrl> result;
    for (const Candidate& c : candidates) {
        // Cut after sorting, so the limit keeps the newest. Files dated 10:00, 10:05 and 10:02
        // with a limit of 2 give the 10:05 and the 10:02 one. URLs are standardised only for those
        // kept.
        if (result.size() >= limit) break;
        result.append(FileUrl::standardized(c.url));
    }
    return result;
}

}  // namespace

QList<QUrl> recentScreenshotFiles(const QUrl& folder, int limit) {
    return newestPictures(folder, limit, {});
}

QList<QUrl> recentScreenshotFiles(const WatchedFolder& folder, int limit) {
    if (folder.rule == CountingRule::everyPicture) return newestPictures(folder.folder, limit, {});
    // Fetched once for the whole listing. The lambda holds a reference to it, which is used only
    // until newestPictures() returns.
    const ScreenshotToolNames& names = ScreenshotToolNames::keptForThisThread();
    return newestPictures(folder.folder, limit,
                          [&names](const QString& name) { return names.matches(name); });
}

// Judges one file by its name, with the same extension and rule tests as the listing but without
// looking at the disk, so it does not tell a folder named like a picture from a file.
bool countsAsRecentScreenshot(const WatchedFolder& folder, const QUrl& file) {
    return PictureExtensions::isPicture(FileUrl::pathExtension(file)) &&
           countsAsScreenshot(folder.rule, FileUrl::lastPathComponent(file));
}

QDateTime modificationDate(const QUrl& file) {
    // A file whose date cannot be read counts as the oldest.
    return host::modificationDate(file.toLocalFile()).value_or(distantPast());
}

}  // namespace ScreenshotFolderResolver
