#include "host/PebbloraLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <QFile>

#include "host/Clock.h"
#include "host/FileSystem.h"

namespace {

std::mutex& pathMutex() {
    static std::mutex m;
    return m;
}

QString& overridePath() {
    static QString path;
    return path;
}

QString currentPath() {
    std::lock_guard lock(pathMutex());
    return overridePath().isEmpty() ? QStringLiteral("/tmp/Pebblora.log") : overridePath();
}

// Opens without following a planted symlink and without blocking on a planted FIFO; only a
// regular file of our own is accepted. The owner is checked on the opened file, not the path:
// another user may create the log first, world-writable, to read what we write into it.
int openRegular(const QByteArray& path, int extraFlags, mode_t mode = 0) {
    const int fd =
        ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | extraFlags, mode);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAll(int fd, const QByteArray& bytes) {
    // One write per line keeps concurrent appenders from interleaving.
    ssize_t n;
    do {
        n = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    } while (n < 0 && errno == EINTR);
}

}  // namespace

QString pebbloraTimestamp(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

namespace PebbloraLog {

QUrl url() {
    return QUrl::fromLocalFile(currentPath());
}

void setPathForTesting(const QString& path) {
    std::lock_guard lock(pathMutex());
    overridePath() = path;
}

void write(const QString& message) {
    const QString line =
        pebbloraTimestamp(host::now()) + QLatin1Char(' ') + message + QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();
    if (bytes.isEmpty()) return;
    const QByteArray path = host::nativePath(currentPath());
    if (path.isEmpty()) return;

    struct stat st {};
    int fd = -1;
    if (::lstat(path.constData(), &st) == 0) {
        fd = openRegular(path, O_APPEND);
        // An existing log we cannot append to is replaced, and only if it is ours: truncated
        // after the check, never by the open.
        if (fd < 0) {
            fd = openRegular(path, 0);
            if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
    } else {
        fd = openRegular(path, O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST) fd = openRegular(path, O_APPEND);
    }
    if (fd < 0) return;
    writeAll(fd, bytes);
    ::close(fd);
}

}  // namespace PebbloraLog
