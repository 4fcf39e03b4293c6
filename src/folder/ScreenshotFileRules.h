#pragma once

#include <functional>
#include <string_view>

#include <QByteArray>
#include <QUrl>
#include <QtGlobal>

// Which files of a watched folder count as screenshots, by name and by date, and how a raw
// entry name becomes the file's URL.
namespace ScreenshotFileRules {

// Which picture names count in a folder, from the raw bytes of a visible picture's name; runs
// on the watcher's thread. None: every picture counts.
using NameFilter = std::function<bool(std::string_view name)>;

// A file counts while its modification date is less than this old (later dates pass).
inline constexpr qint64 kRecentWindowMsecs = 180 * 1000;
// A file is reported only if modified at most this long before the watcher started.
inline constexpr qint64 kStartGraceMsecs = 2 * 1000;

// A visible name with one of the screenshot extensions that the filter, if any, accepts.
bool countsAsScreenshot(std::string_view name, const NameFilter& countsName);
// Times in milliseconds since the epoch.
bool isRecent(qint64 now, qint64 modified);

// The standardised URL of the entry `name` (raw bytes) of `folder`.
QUrl fileUrl(const QUrl& folder, std::string_view name);
// The folder's path as the system spells it; empty for a URL that is not a local file.
QByteArray nativePath(const QUrl& folder);

inline std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

}  // namespace ScreenshotFileRules
