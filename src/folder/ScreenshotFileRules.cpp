/*
 * Checks raw entry names and modification dates against the screenshot rules and turns folders and
 * names into paths and URLs.
 */
#include "folder/ScreenshotFileRules.h"

#include "core/FileUrl.h"
#include "host/FileSystem.h"
#include "picture/PictureExtensions.h"

namespace ScreenshotFileRules {
namespace {

// Hidden names are skipped.
bool isPictureName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    // The last dot counts: "a.b.png" yields "png", while "picture" and "picture." have no
    // extension and are refused.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
    return PictureExtensions::isScreenshot(name.substr(dot + 1));
}

}  // namespace

bool countsAsScreenshot(std::string_view name, const NameFilter& countsName) {
    return isPictureName(name) && (!countsName || countsName(name));
}

bool isRecent(qint64 now, qint64 modified) {
    // A date in the future gives a negative age and passes; an age of exactly 180000 ms does not.
    return now - modified < kRecentWindowMsecs;
}

QUrl fileUrl(const QUrl& folder, std::string_view name) {
    // Borrows the bytes of `name` without copying, so it must not outlive this call.
    const QByteArray raw =
        QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size()));
    return FileUrl::standardized(FileUrl::appendingPathComponent(folder, host::decodeName(raw)));
}

QByteArray nativePath(const QUrl& folder) {
    return folder.isLocalFile() ? host::nativePath(folder.toLocalFile()) : QByteArray();
}

}  // namespace ScreenshotFileRules
