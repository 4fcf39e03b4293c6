#include "host/TrashLocations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "host/FileSystem.h"

namespace host {
namespace {

QByteArray native(const QString& path) {
    return nativePath(path);
}

TrashLookup refused(int error, const QString& message) {
    TrashLookup lookup;
    lookup.error = error;
    lookup.message = message;
    return lookup;
}

QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives "/a"; "/a" and a name without a slash both give "/", so climbing by this
    // function always ends.
    if (slash <= 0) return QStringLiteral("/");
    return path.left(slash);
}

// Makes the directory (0700) when missing, then checks what is there without following a
// link: it must be a real directory owned by us.
TrashLookup ensureOwnDirectory(const QString& path) {
    const QByteArray p = native(path);
    // An existing entry is no failure yet; the checks below judge what it is.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return refused(errno, QStringLiteral("cannot create ") + path + QStringLiteral(": ") +
                                  errorText(errno));
    // The owner is read from this descriptor, not from the path again, so the check concerns the
    // very directory that was opened. O_NOFOLLOW covers the last part of the path only; links
    // higher up are followed.
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved because the lstat() below, which only serves a clearer message for links, may
        // overwrite errno.
        const int err = errno;
        struct stat st {};
        if (::lstat(p.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return refused(ELOOP, path + QStringLiteral(" is a symbolic link"));
        return refused(
            err, QStringLiteral("cannot use ") + path + QStringLiteral(": ") + errorText(err));
    }
    struct stat st {};
    const int statResult = ::fstat(fd, &st);
    // Taken before close() can change it.
    const int statErr = errno;
    ::close(fd);
    if (statResult != 0)
        return refused(statErr, QStringLiteral("cannot use ") + path + QStringLiteral(": ") +
                                    errorText(statErr));
    if (st.st_uid != ::getuid())
        return refused(EPERM, path + QStringLiteral(" belongs to another user"));
    return {};
}

TrashLookup ensureTrash(const QString& trashPath, const QString& topDir) {
    // The parent comes first, as mkdir() makes one level at a time.
    const QStringList dirs{trashPath, trashPath + QStringLiteral("/files"),
                           trashPath + QStringLiteral("/info")};
    for (const QString& dir : dirs) {
        TrashLookup step = ensureOwnDirectory(dir);
        if (!step) return step;
    }
    TrashLookup lookup;
    lookup.directory.path = trashPath;
    lookup.directory.topDir = topDir;
    return lookup;
}

// The device of the nearest existing ancestor (or the path itself).
bool deviceOfNearest(QString path, dev_t* device) {
    // The trash may not exist yet, but it would be made on the file system of its nearest existing
    // ancestor. If only "/home/u" exists of "/home/u/.local/share/Trash", that folder's device is
    // the answer.
    for (;;) {
        struct stat st {};
        if (::stat(native(path).constData(), &st) == 0) {
            *device = st.st_dev;
            return true;
        }
        if (path == QLatin1String("/")) return false;
        path = parentOf(path);
    }
}

// The highest folder above `path` on the same file system: the mount point.
QString topDirectoryOf(const QString& path, dev_t device) {
    // For "/mnt/usb/a/f" the climb starts at "/mnt/usb/a" and goes on to "/mnt/usb"; "/mnt" is on
    // another device, so "/mnt/usb" is returned.
    QString top = parentOf(path);
    while (top != QLatin1String("/")) {
        const QString up = parentOf(top);
        struct stat st {};
        if (::stat(native(up).constData(), &st) != 0 || st.st_dev != device) break;
        top = up;
    }
    return top;
}

}  // namespace

QString homeTrashPath() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable is empty and so fails this test as well.
    if (!dataHome.startsWith(QLatin1Char('/')))
        dataHome = homeDirectory() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome) + QStringLiteral("/Trash");
}

TrashLookup trashDirectoryFor(const QString& path) {
    struct stat item {};
    // lstat() looks at a link itself, since it is the link that would be trashed, not its target.
    if (::lstat(native(path).constData(), &item) != 0) return refused(errno, errorText(errno));

    const QString homeTrash = homeTrashPath();
    dev_t homeDevice = 0;
    if (deviceOfNearest(homeTrash, &homeDevice) && homeDevice == item.st_dev) {
        // The data folder itself is the user's (and may well be a link); only the trash
        // folders must be real ones.
        const QString dataHome = parentOf(homeTrash);
        if (!createDirectories(dataHome))
            return refused(ENOTDIR, QStringLiteral("cannot create ") + dataHome);
        // The empty top directory is what marks this as the home trash for isHomeTrash().
        return ensureTrash(homeTrash, {});
    }

    const QString top = topDirectoryOf(path, item.st_dev);
    // The root becomes an empty prefix, so the paths below read "/.Trash" and not "//.Trash".
    const QString base = top == QLatin1String("/") ? QString() : top;
    const QString uid = QString::number(::getuid());

    const QString shared = base + QStringLiteral("/.Trash");
    struct stat st {};
    // With lstat() a link named .Trash is not a directory and is skipped. The sticky bit keeps
    // users from removing each other's entries in the shared folder.
    if (::lstat(native(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX)) {
        // A refusal here is not final. For uid 1000 on "/mnt/usb", "/mnt/usb/.Trash/1000" is tried
        // first, then "/mnt/usb/.Trash-1000", and only the second failure is reported.
        TrashLookup lookup = ensureTrash(shared + QLatin1Char('/') + uid, top);
        if (lookup) return lookup;
    }
    return ensureTrash(base + QStringLiteral("/.Trash-") + uid, top);
}

Status createExclusiveFile(const QString& path, const QByteArray& contents) {
    const QByteArray p = native(path);
    const int fd =
        ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Status::failure(errno);
    int err = 0;
    qsizetype done = 0;
    while (done < contents.size()) {
        const ssize_t n =
            ::write(fd, contents.constData() + done, static_cast<size_t>(contents.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        done += n;
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err) return {};
    ::unlink(p.constData());
    return Status::failure(err);
}

}  // namespace host
