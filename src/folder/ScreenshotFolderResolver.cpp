#include "folder/ScreenshotFolderResolver.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QDir>
#include <QTimeZone>

#include "core/FileUrl.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"
#include "host/Preferences.h"
#include "host/ScreenshotSpeedOptimizer.h"
#include "host/ScreenshotToolFolders.h"
#include "host/SystemTools.h"

namespace ScreenshotFolderResolver {
namespace {

const QString kScreenshotDomain = QStringLiteral("com.apple.screencapture");

bool isRecentPictureExtension(const QString& extension) {
    static const QStringList extensions{QStringLiteral("png"),  QStringLiteral("jpg"),
                                        QStringLiteral("jpeg"), QStringLiteral("heic"),
                                        QStringLiteral("tiff"), QStringLiteral("tif")};
    return extensions.contains(extension.toLower());
}

QUrl directoryUrl(const QString& path) {
    QString p = path;
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return QUrl::fromLocalFile(p);
}

}  // namespace

QDateTime distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

ResolvedFolder resolveScreenshotFolder() {
    const auto domain = host::Preferences::open(kScreenshotDomain);
    if (domain) {
        const auto location = domain->string(QStringLiteral("location"));
        if (location && !location->isEmpty()) {
            QString path = FileUrl::expandingTilde(*location);
            // A relative value is taken relative to the working directory, as a file URL would.
            if (!path.startsWith(QLatin1Char('/')))
                path = QDir::currentPath() + QLatin1Char('/') + path;
            return {directoryUrl(path), FolderSource::location};
        }
    }

    // Nothing stored: follow the screenshot tool. A tool's setting only counts when its folder
    // is there, so a stale setting does not hide the next candidate.
    const std::pair<std::optional<QString>, FolderSource> toolFolders[] = {
        {host::flameshotSaveFolder(), FolderSource::flameshot},
        {host::spectacleSaveFolder(), FolderSource::spectacle},
        {host::xfceScreenshooterSaveFolder(), FolderSource::xfceScreenshooter},
        {host::picturesFolder() + QLatin1Char('/') + host::gnomeScreenshotsFolderName(),
         FolderSource::picturesScreenshots},
    };
    for (const auto& [path, source] : toolFolders)
        if (path && host::isDirectory(*path)) return {directoryUrl(QDir::cleanPath(*path)), source};

    return {directoryUrl(host::homeDirectory() + QStringLiteral("/Desktop")),
            FolderSource::desktop};
}

QUrl currentScreenshotFolder() {
    return resolveScreenshotFolder().folder;
}

QString sourceDescription(FolderSource source) {
    switch (source) {
        case FolderSource::location:
            return QStringLiteral("stored location");
        case FolderSource::flameshot:
            return QStringLiteral("flameshot settings");
        case FolderSource::spectacle:
            return QStringLiteral("spectacle settings");
        case FolderSource::xfceScreenshooter:
            return QStringLiteral("xfce4-screenshooter settings");
        case FolderSource::picturesScreenshots:
            return QStringLiteral("pictures screenshots folder");
        case FolderSource::desktop:
            return QStringLiteral("desktop");
    }
    return {};
}

void setScreenshotFolder(const QUrl& folder) {
    const QString path = folder.toLocalFile();
    PebbloraLog::write(QStringLiteral("set screenshot folder ") + path);
    const host::SystemTools tools = host::systemTools();
    ScreenshotSpeedOptimizer::run(tools.defaults, {QStringLiteral("write"), kScreenshotDomain,
                                                   QStringLiteral("location"), path});
    ScreenshotSpeedOptimizer::run(tools.killall, {QStringLiteral("SystemUIServer")});
}

QList<QUrl> recentScreenshotFiles(const QUrl& folder, int limit) {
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
        if (!entry.isRegularFile || !isRecentPictureExtension(FileUrl::pathExtension(url)))
            continue;
        candidates.push_back({url, entry.modified.value_or(distantPast())});
    }
    // Dates come with the listing; equal dates keep the listing order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.date > b.date; });

    QList<QUrl> result;
    for (const Candidate& c : candidates) {
        if (result.size() >= limit) break;
        result.append(FileUrl::standardized(c.url));
    }
    return result;
}

QDateTime modificationDate(const QUrl& file) {
    return host::modificationDate(file.toLocalFile()).value_or(distantPast());
}

}  // namespace ScreenshotFolderResolver
