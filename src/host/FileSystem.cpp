/*
 * Turns Qt paths into the bytes the kernel takes and back, and does file checks, moves and folder
 * creation with direct system calls. nativePath() is the gate: an empty result means the path is
 * unusable, and callers refuse it or let the system call fail on it. A move first tries a rename
 * that will not replace, and only EXDEV sends it on to a copy. The helpers hand back plain errno
 * values, 0 for success, which moveItem() wraps in a Status.
 */
#include "host/FileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace host {
namespace {

QByteArray native(const QString& path) {
    return nativePath(path);
}

// Fractions of a millisecond are cut off: 5 s and 1,999,999 ns become 5001 ms.
QDateTime fromTimespec(const struct timespec& ts) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ts.tv_sec) * 1000 +
                                          ts.tv_nsec / 1000000);
}

// rename that refuses to replace; falls back to link + unlink where the file system
// has no RENAME_NOREPLACE.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    // The kernel checks the target and renames in one step, so nothing can appear there in
    // between.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    // Only these three mean that the flag or the call is unsupported. Others are final answers,
    // among them EEXIST and the EXDEV that moveItem() waits for.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;

    struct stat st {};
    if (::lstat(from.constData(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) {
        // link() fails with EEXIST when the target is taken, so it refuses to replace just as the
        // flag does. Folders cannot be hard-linked and go straight to the check below.
        if (::link(from.constData(), to.constData()) == 0) {
            if (::unlink(from.constData()) == 0) return 0;
            // Never report a move that left the file under both names.
            const int unlinkErr = errno;
            ::unlink(to.constData());
            return unlinkErr;
        }
        const int linkErr = errno;
        if (linkErr != EPERM && linkErr != ENOTSUP && linkErr != EOPNOTSUPP) return linkErr;
    }
    // vfat and the like: neither primitive exists. Check, then rename: the best available.
    if (::lstat(to.constData(), &st) == 0) return EEXIST;
    if (::rename(from.constData(), to.constData()) != 0) return errno;
    return 0;
}

// Across file systems: copy beside the target, sync, no-replace rename, then remove the source.
int moveAcrossFileSystems(const QString& from, const QString& to) {
    const QByteArray src = native(from);
    struct stat st {};
    if (::lstat(src.constData(), &st) != 0) return errno;
    // Only regular files are copied. A folder or symlink gets EXDEV back, so moveItem() fails and
    // the source stays untouched.
    if (!S_ISREG(st.st_mode)) return EXDEV;
    // Spares a useless copy; the rename at the end checks the target again.
    if (exists(to)) return EEXIST;

    // The copy must lie in the target's own folder, or the final rename could itself cross file
    // systems.
    const QString folder = QFileInfo(to).absolutePath();
    const QByteArray tmpl = native(folder + QStringLiteral("/.pebblora-move-XXXXXX"));
    QByteArray tmpPath = tmpl;
    const int out = ::mkostemp(tmpPath.data(), O_CLOEXEC);
    if (out < 0) return errno;
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    // The temporary file exists by now, so a failed open must not return here: it runs on to the
    // cleanup that closes and unlinks it.
    int err = in < 0 ? errno : 0;
    if (!err) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            // write() may take less than it was given: of 65536 bytes it may take 40000, and the
            // next round sends the other 25536.
            ssize_t done = 0;
            while (done < n) {
                const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    err = errno;
                    break;
                }
                done += w;
            }
            // The break above leaves only the inner loop; this one stops the reading.
            if (err) break;
        }
    }
    if (in >= 0) ::close(in);
    if (!err) {
        ::fchmod(out, st.st_mode & 07777);
        // Access time first, then modification time. They are set after the last write, since
        // writing would change the modification time again.
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        // The bytes must reach the disk before the source is removed, or a crash could lose both.
        if (::fsync(out) != 0) err = errno;
    }
    if (::close(out) != 0 && !err) err = errno;
    if (!err) err = renameNoReplace(tmpPath, native(to));
    if (err) {
        ::unlink(tmpPath.constData());
        return err;
    }
    // A source we cannot remove (read-only volume) must not end up in two places while the
    // move reports success: take the copy back and fail.
    if (::unlink(src.constData()) != 0) {
        const int unlinkErr = errno;
        ::unlink(native(to).constData());
        return unlinkErr;
    }
    return 0;
}

}  // namespace

namespace {

// Raw bytes 0x80..0xFF live at U+F780..U+F7FF: private use, and never split a surrogate pair.
constexpr char16_t kRawByteBase = 0xF700;

// The code point of the well-formed UTF-8 sequence at `at` and its length; 0 when there is none.
int utf8Sequence(const QByteArray& bytes, qsizetype at, char32_t* codePoint) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t value = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 go beyond U+10FFFF.
    // ASCII returns 0 as well, because decodeName() handles it before calling.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and beyond Unicode are not UTF-8.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

}  // namespace

bool isRawByte(QChar c) {
    return c.unicode() >= kRawByteBase + 0x80 && c.unicode() <= kRawByteBase + 0xFF;
}

QString decodeName(const QByteArray& name) {
    QString decoded;
    decoded.reserve(name.size());
    for (qsizetype at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        if (lead < 0x80) {
            decoded.append(QChar(lead));
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const int length = utf8Sequence(name, at, &codePoint);
        // A real character in the raw-byte range is kept as its bytes too, or it would come back
        // as different ones.
        if (length > 0 &&
            !(codePoint >= kRawByteBase + 0x80u && codePoint <= kRawByteBase + 0xFFu)) {
            decoded.append(QString::fromUcs4(&codePoint, 1));
            at += length;
            continue;
        }
        // A lone byte E9 becomes U+F7E9. A real U+F7E9, stored as EF 9F A9, becomes U+F7EF,
        // U+F79F, U+F7A9. Only one byte is consumed, so decoding resumes at the very next one.
        decoded.append(QChar(static_cast<char16_t>(kRawByteBase + lead)));
        ++at;
    }
    return decoded;
}

QByteArray nativePath(const QString& path) {
    if (path.contains(QChar(0))) return {};
    if (std::none_of(path.begin(), path.end(), isRawByte)) return path.toUtf8();
    QByteArray native;
    qsizetype runStart = 0;
    // Runs one step past the end so that the last run of ordinary text is flushed too. For "a",
    // U+F7E9, "b", step 1 adds "a" and the byte E9, and step 3 adds "b".
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isRawByte(path[i])) continue;
        native += QStringView(path).mid(runStart, i - runStart).toUtf8();
        if (i < path.size()) native += static_cast<char>(path[i].unicode() - kRawByteBase);
        runStart = i + 1;
    }
    return native;
}

bool openRegularFile(QFile& file, const QString& path) {
    const QByteArray p = native(path);
    if (p.isEmpty()) return false;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    // The QFile owns the descriptor only once its open succeeds; in each failing case it is closed
    // here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool exists(const QString& path) {
    const QByteArray p = native(path);
    if (p.isEmpty()) return false;
    struct stat st {};
    return ::lstat(p.constData(), &st) == 0;
}

std::optional<QDateTime> modificationDate(const QString& path) {
    const QByteArray p = native(path);
    struct stat st {};
    if (p.isEmpty() || ::stat(p.constData(), &st) != 0) return std::nullopt;
    return fromTimespec(st.st_mtim);
}

std::optional<FileStamp> fileStamp(const QString& path) {
    const QByteArray p = native(path);
    struct stat st {};
    if (p.isEmpty() || ::stat(p.constData(), &st) != 0) return std::nullopt;
    // Keeps full nanoseconds, unlike modificationDate(), so two changes within one millisecond can
    // still differ.
    return FileStamp{static_cast<qint64>(st.st_size),
                     static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

Status moveItem(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty()) return Status::failure(ENOENT);
    const QByteArray src = native(from);
    const QByteArray dst = native(to);
    // Both strings are non-empty here, so an empty result can only mean a NUL in the path.
    if (src.isEmpty() || dst.isEmpty()) return Status::failure(EINVAL);
    struct stat st {};
    if (::lstat(src.constData(), &st) != 0) return Status::failure(errno);
    // lstat() also finds a dangling link at the target. Moving an item onto itself ends here with
    // EEXIST.
    if (::lstat(dst.constData(), &st) == 0) return Status::failure(EEXIST);

    int err = renameNoReplace(src, dst);
    if (err == EXDEV) err = moveAcrossFileSystems(from, to);
    if (err) return Status::failure(err);
    return {};
}

bool createDirectories(const QString& path) {
    return !native(path).isEmpty() && QDir().mkpath(path);
}

bool createPrivateDirectory(const QString& path) {
    const QByteArray p = native(path);
    if (p.isEmpty()) return false;
    const QString parent = QFileInfo(path).absolutePath();
    // Missing parents get the default mode; only the last folder is made 0700. For the root, the
    // parent is the path itself.
    if (parent != path && !createDirectories(parent)) return false;
    // EEXIST also comes when a file or a link has the name, so the stat() below decides. A folder
    // already there keeps its mode.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status ensurePrivateDirectory(const QString& path) {
    const auto refused = [&](int error, const QString& why) {
        return Status{error, path + QStringLiteral(": ") + why};
    };
    const QByteArray p = native(path);
    if (p.isEmpty()) return refused(EINVAL, QStringLiteral("not a path"));
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return refused(errno, errorText(errno));
    // The owner and mode checks and fchmod() all work on this descriptor, so swapping the path
    // afterwards cannot redirect them.
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        // Looked up only to give a clearer reason; the open has already failed.
        if (::lstat(p.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return refused(ELOOP, QStringLiteral("a symbolic link"));
        return refused(err, errorText(err));
    }
    struct stat st {};
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (!err && st.st_uid != ::getuid()) err = EPERM;
    // Mode 0750 has bits in 077 and becomes 0700, while 0500 has none and stays. The owner check
    // comes first, so another user's folder is never changed.
    if (!err && (st.st_mode & 077) && ::fchmod(fd, 0700) != 0) err = errno;
    ::close(fd);
    // fchmod() can fail with EPERM too, so the owner is compared again before blaming it.
    if (err == EPERM && st.st_uid != ::getuid())
        return refused(EPERM, QStringLiteral("belongs to another user"));
    if (err) return refused(err, errorText(err));
    return {};
}

QString homeDirectory() {
    return QDir::homePath();
}

bool isDirectory(const QString& path) {
    struct stat st {};
    // An unusable path needs no check of its own: stat() fails on an empty string.
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace host
