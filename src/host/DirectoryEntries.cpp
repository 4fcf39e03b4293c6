#include "host/DirectoryEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "host/FileSystem.h"

namespace host {
namespace {

qint64 msecs(const struct timespec& ts) {
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The entry itself first: a symlink is followed for its date but marked, since its target
// can change without the folder hearing of it.
std::optional<EntryStatus> statusAt(int dirFd, const char* name) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    EntryStatus status;
    if (S_ISLNK(st.st_mode)) {
        status.changesUnseen = true;
        if (::fstatat(dirFd, name, &st, 0) != 0) return status;
    }
    // Only files are screenshots: a folder or a pipe named "x.png" is none of ours to rename
    // or read (opening a pipe would block).
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    status.modifiedMsecs = msecs(st.st_mtim);
    status.size = static_cast<qint64>(st.st_size);
    if (st.st_nlink > 1) status.changesUnseen = true;
    return status;
}

// folder + "/" + name, for a plain name (no slash, no NUL).
std::optional<std::string> entryPath(const QByteArray& folder, std::string_view name) {
    if (folder.isEmpty() || folder.contains('\0') || name.empty() ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return std::nullopt;
    std::string path(folder.constData(), static_cast<size_t>(folder.size()));
    if (path.back() != '/') path += '/';
    path.append(name);
    return path;
}

// `count` bytes at `offset`, fewer when the file has shrunk meanwhile.
bool readAt(int fd, QByteArray& into, qint64 count, qint64 offset) {
    into.resize(static_cast<qsizetype>(count));
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, into.data() + done, static_cast<size_t>(count - done),
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += n;
    }
    into.truncate(static_cast<qsizetype>(done));
    return true;
}

// The one pass over a folder's direct entries that every listing makes: hidden ones (and "."
// and "..") skipped, each raw name handed on with the folder's descriptor to stat it against.
// False when the folder cannot be opened or the listing breaks off.
template <typename Each>
bool forEachEntry(const QByteArray& folder, Each&& each) {
    if (folder.isEmpty() || folder.contains('\0')) return false;
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    for (;;) {
        errno = 0;
        const struct dirent* e = ::readdir(dir);
        if (!e) {
            ok = errno == 0;
            break;
        }
        if (e->d_name[0] == '.') continue;  // hidden, and "." / ".."
        each(dirFd, e->d_name);
    }
    ::closedir(dir);
    return ok;
}

}  // namespace

std::optional<std::vector<DirectoryEntry>> listDirectory(const QString& folder) {
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    std::vector<DirectoryEntry> entries;
    const bool whole = forEachEntry(nativePath(folder), [&](int dirFd, const char* rawName) {
        DirectoryEntry entry;
        entry.name = decodeName(QByteArray(rawName));
        entry.path = base + entry.name;
        struct stat st {};
        if (::fstatat(dirFd, rawName, &st, 0) == 0) {
            entry.modified = QDateTime::fromMSecsSinceEpoch(msecs(st.st_mtim));
            entry.isRegularFile = S_ISREG(st.st_mode);
        }
        entries.push_back(std::move(entry));
    });
    // A listing that broke off midway is no listing.
    if (!whole) return std::nullopt;
    return entries;
}

bool visitEntries(const QByteArray& folder, const EntryNameFilter& wanted,
                  const std::function<void(std::string_view name, const EntryStatus&)>& visit) {
    return forEachEntry(folder, [&](int dirFd, const char* rawName) {
        const std::string_view name(rawName);
        if (!wanted(name)) return;
        // Gone between the listing and the stat: as if it had not been listed.
        if (const auto status = statusAt(dirFd, rawName)) visit(name, *status);
    });
}

std::optional<EntryStatus> entryStatus(const QByteArray& folder, std::string_view name) {
    const auto path = entryPath(folder, name);
    if (!path) return std::nullopt;
    return statusAt(AT_FDCWD, path->c_str());
}

std::optional<FileEnds> readEnds(const QByteArray& folder, std::string_view name,
                                 qsizetype headBytes, qsizetype tailBytes) {
    const auto path = entryPath(folder, name);
    if (!path) return std::nullopt;
    // Non-blocking: the name may have become a FIFO since it was listed.
    const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<FileEnds> ends;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ends.emplace();
        ends->size = static_cast<qint64>(st.st_size);
        const qint64 head = std::min<qint64>(headBytes, ends->size);
        const qint64 tail = std::min<qint64>(tailBytes, ends->size);
        if (!readAt(fd, ends->head, head, 0) || !readAt(fd, ends->tail, tail, ends->size - tail))
            ends.reset();
    }
    ::close(fd);
    return ends;
}

}  // namespace host
