/*
 * Gives a screenshot a new name inside its own folder without replacing another file. plan()
 * cleans the proposed name and gets a free target from uniqueURL(); rename() stops when that
 * target is the file itself and otherwise goes on to moveAvoidingRaces(), the same path
 * moveToTarget() takes. The existence checks merely choose a name. The no-replace move decides,
 * and when it reports EEXIST the loop asks uniqueURL() again.
 */
#include "fileops/ScreenshotRename.h"

#include <cerrno>

#include "core/FileName.h"
#include "core/FileUrl.h"
#include "host/FileSystem.h"

namespace ScreenshotRename {
namespace {

// With "a.png" and "a-2.png" taken and `from` at 2, n = 2 is rejected and the result is "a-3.png".
QUrl firstFree(const QUrl& folder, const QString& name, qint64 from) {
    for (qint64 n = from;; ++n) {
        const QUrl candidate = FileUrl::appendingPathComponent(folder, FileName::numbered(name, n));
        if (!host::exists(candidate.toLocalFile())) return candidate;
    }
}

// Races with another writer are retried; this bounds a pathological stream of them.
constexpr int kMaxAttempts = 1000;

// The no-replace move; when another file takes the target first, the next free name for
// `cleanedName` is tried instead.
std::optional<RenameResult> moveAvoidingRaces(const QUrl& fileURL, const QUrl& target,
                                              const QString& cleanedName) {
    if (FileUrl::sameFile(fileURL, target)) return std::nullopt;
    const QString source = fileURL.toLocalFile();
    QUrl destination = target;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const host::Status moved = host::moveItem(source, destination.toLocalFile());
        if (moved) return RenameResult{fileURL, destination};
        // EEXIST leads to a retry only while the source is still there; if it has gone, a new name
        // would not help.
        if (moved.error != EEXIST || !host::exists(source)) return std::nullopt;
        destination = uniqueURL(fileURL, cleanedName);
        if (FileUrl::sameFile(fileURL, destination)) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

QUrl uniqueURL(const QUrl& fileURL, const QString& cleanedName) {
    const QUrl folder = FileUrl::deletingLastPathComponent(fileURL);
    const QUrl candidate = FileUrl::appendingPathComponent(folder, cleanedName);
    if (!host::exists(candidate.toLocalFile())) return candidate;
    // The name may be taken by the very file being renamed, which then keeps it instead of
    // becoming "-2".
    if (FileUrl::sameFile(candidate, fileURL)) return candidate;
    return firstFree(folder, cleanedName, 2);
}

Plan plan(const QUrl& fileURL, const QString& proposedName) {
    Plan result;
    result.cleanedName = FileName::sanitize(proposedName, FileUrl::lastPathComponent(fileURL));
    result.target = uniqueURL(fileURL, result.cleanedName);
    result.unchanged = FileUrl::sameFile(result.target, fileURL);
    return result;
}

std::optional<RenameResult> moveToTarget(const QUrl& fileURL, const QUrl& target,
                                         const QString& cleanedName) {
    return moveAvoidingRaces(fileURL, target, cleanedName);
}

std::optional<RenameResult> rename(const QUrl& fileURL, const QString& proposedName) {
    const Plan chosen = plan(fileURL, proposedName);
    if (chosen.unchanged) return std::nullopt;
    return moveAvoidingRaces(fileURL, chosen.target, chosen.cleanedName);
}

}  // namespace ScreenshotRename
