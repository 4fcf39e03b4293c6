#include "host/PebbloraLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <QFile>
#include <QFileInfo>

#include "host/Clock.h"
#include "host/FileSystem.h"

namespace host {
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

struct LogFile {
    enum State { open, skipped, refused } state = refused;
    int fd = -1;
};

// The log at this path, opened for appending. Our own log that we may not write is left as it
// is (skipped); anything else we cannot use there is refused.
LogFile openLog(const QByteArray& path) {
    if (path.isEmpty()) return {};
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return {};
        int fd = openRegular(path, O_APPEND);
        // An existing log we cannot append to is replaced, and only if it is ours: truncated
        // after the check, never by the open.
        if (fd < 0) {
            fd = openRegular(path, 0);
            if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        return {fd >= 0 ? LogFile::open : LogFile::skipped, fd};
    }
    int fd = openRegular(path, O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) fd = openRegular(path, O_APPEND);
    if (fd < 0) return {};
    return {LogFile::open, fd};
}

// A log of this user's own, for when the shared one is not ours to use.
QString fallbackFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.startsWith(QLatin1Char('/')))
        state = host::homeDirectory() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pebblora");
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

QString printablePath(const QString& path) {
    QString printable;
    printable.reserve(path.size());
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u == u'\\') {
            printable += QStringLiteral("\\\\");
        } else if (u == u'\n') {
            printable += QStringLiteral("\\n");
        } else if (u == u'\t') {
            printable += QStringLiteral("\\t");
        } else if (u == u'\r') {
            printable += QStringLiteral("\\r");
        } else if (host::isRawByte(c)) {
            printable +=
                QStringLiteral("\\x%1").arg(static_cast<uint>(u & 0xFF), 2, 16, QLatin1Char('0'));
        } else if (u < 0x20 || u == 0x7F) {
            printable += QStringLiteral("\\x%1").arg(static_cast<uint>(u), 2, 16, QLatin1Char('0'));
        } else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                   c.category() == QChar::Separator_Paragraph) {
            printable += QStringLiteral("\\u%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0'));
        } else {
            printable += c;
        }
    }
    return printable;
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

    LogFile log = openLog(host::nativePath(currentPath()));
    // Refused (another user's, a link, not a file): this user's own log instead of none.
    if (log.state == LogFile::refused) {
        const QString folder = fallbackFolder();
        if (host::createDirectories(QFileInfo(folder).absolutePath()) &&
            host::ensurePrivateDirectory(folder))
            log = openLog(host::nativePath(folder + QStringLiteral("/Pebblora.log")));
    }
    if (log.state != LogFile::open) return;
    writeAll(log.fd, bytes);
    ::close(log.fd);
}

}  // namespace PebbloraLog

}  // namespace host
