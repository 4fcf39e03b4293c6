#include "host/DirectoryEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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
    if (st.st_nlink > 1) status.changesUnseen = true;
    return status;
}

}  // namespace

bool visitEntries(const QByteArray& folder, const EntryNameFilter& wanted,
                  const std::function<void(std::string_view name, const EntryStatus&)>& visit) {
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
        const std::string_view name(e->d_name);
        if (!wanted(name)) continue;
        // Gone between the listing and the stat: as if it had not been listed.
        if (const auto status = statusAt(dirFd, e->d_name)) visit(name, *status);
    }
    ::closedir(dir);
    return ok;
}

std::optional<EntryStatus> entryStatus(const QByteArray& folder, std::string_view name) {
    if (folder.isEmpty() || folder.contains('\0') || name.empty() ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return std::nullopt;
    std::string path(folder.constData(), static_cast<size_t>(folder.size()));
    if (path.back() != '/') path += '/';
    path.append(name);
    return statusAt(AT_FDCWD, path.c_str());
}

}  // namespace host
