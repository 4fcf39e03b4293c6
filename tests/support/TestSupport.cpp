/*
 * Gives tests a private home, a redirected log, small file helpers and ways to wait on the Qt
 * event loop. The HOME variable is the shared state: temporary folders, the default log path and
 * ScopedHome look it up at the moment of the call, so moving HOME redirects later calls but not
 * paths already built. The remaining piece runs a caller's file opener against a link that flips
 * to a FIFO and counts the opens that hang.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

#include "host/PebbloraLog.h"

namespace testing_support {

QList<std::pair<QByteArray, QByteArray>> prepareHome(const QString& root) {
    for (const char* sub : {"/.config", "/.local/share", "/.local/state", "/.cache", "/runtime",
                            "/Desktop", "/system/share", "/system/xdg"})
        QDir().mkpath(root + QString::fromLatin1(sub));
    // A runtime folder is expected to belong to its user alone, so it gets mode 0700 whatever the
    // umask left.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray r = QFile::encodeName(root);
    return {
        {"HOME", r},
        {"XDG_CONFIG_HOME", r + "/.config"},
        {"XDG_DATA_HOME", r + "/.local/share"},
        {"XDG_STATE_HOME", r + "/.local/state"},
        {"XDG_CACHE_HOME", r + "/.cache"},
        {"XDG_RUNTIME_DIR", r + "/runtime"},
        {"XDG_DATA_DIRS", r + "/system/share"},
        {"XDG_CONFIG_DIRS", r + "/system/xdg"},
    };
}

// The layout is header, table of originals, table of translations, then all strings. With two
// entries the tables start at 28 and 44 and the strings at 60; for the ids "" and "Open" the
// originals table holds (0, 60) and (4, 61), and the first translation lands at 66.
QByteArray messageCatalogue(const std::vector<std::pair<QByteArray, QByteArray>>& sortedEntries) {
    const auto n = static_cast<std::uint32_t>(sortedEntries.size());
    // The header is seven 4-byte words, hence 28; a table entry is a length and an offset, hence 8
    // bytes.
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    const std::uint32_t stringsAt = translations + 8 * n;
    QByteArray header, strings;
    // Writes the lowest byte first whatever the host's byte order.
    auto u32 = [](QByteArray& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The closing zeroes declare no hash table, which leaves a reader to search the originals by
    // bisection; that is why the entries must come sorted.
    for (std::uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, 0u}) u32(header, v);
    QByteArray origTable, transTable;
    for (const auto& [id, text] : sortedEntries) {
        u32(origTable, static_cast<std::uint32_t>(id.size()));
        u32(origTable, stringsAt + static_cast<std::uint32_t>(strings.size()));
        // The NUL is stored but not counted in the length written above; the offset of the next
        // string includes it.
        strings += id + '\0';
    }
    for (const auto& [id, text] : sortedEntries) {
        u32(transTable, static_cast<std::uint32_t>(text.size()));
        u32(transTable, stringsAt + static_cast<std::uint32_t>(strings.size()));
        strings += text + '\0';
    }
    return header + origTable + transTable + strings;
}

QString homeDir() {
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

// The root is made first, while HOME still has its old value, so the new home lies inside the
// previous one. Nested instances must end in reverse order for each to put back the right values.
ScopedHome::ScopedHome()
    : m_root(makeTempDir(QStringLiteral("home"))),
      m_previousHome(qgetenv("HOME")),
      m_previousConfig(qgetenv("XDG_CONFIG_HOME")) {
    QDir().mkpath(m_root + QStringLiteral("/.config"));
    qputenv("HOME", QFile::encodeName(m_root));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root + QStringLiteral("/.config")));
}

ScopedHome::~ScopedHome() {
    qputenv("HOME", m_previousHome);
    qputenv("XDG_CONFIG_HOME", m_previousConfig);
}

QString ScopedHome::expand(const char* text) const {
    return QString::fromUtf8(text).replace(QStringLiteral("@H"), m_root);
}

// Set by the test main for each test, so that a test that moves HOME still reads its log.
QString& logPathStorage() {
    static QString path;
    return path;
}

void redirectLog(const QString& path) {
    // Both places must change together, or the log would be written to one file and read from
    // another.
    logPathStorage() = path;
    host::PebbloraLog::setPathForTesting(path);
}

QString logPath() {
    return logPathStorage().isEmpty() ? homeDir() + QStringLiteral("/Pebblora.log")
                                      : logPathStorage();
}

QStringList logLines() {
    const QString text = QString::fromUtf8(readFile(logPath()));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The newline that ends the last entry leaves an empty tail: "a\nb\n" splits into three parts
    // and gives two lines. A missing or empty log gives an empty list the same way.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList logMessages() {
    QStringList messages;
    for (const QString& line : logLines()) messages.append(line.mid(16));  // "yyyyMMdd-HHmmss "
    return messages;
}

void clearLog() {
    QFile::remove(logPath());
}

host::Preferences screenshotPreferences() {
    return *host::Preferences::open(QStringLiteral("com.apple.screencapture"));
}

bool setScreenshotLocation(const QString& location) {
    return screenshotPreferences().setString(QStringLiteral("location"), location);
}

bool removeScreenshotLocation() {
    return screenshotPreferences().remove(QStringLiteral("location"));
}

QString makeTempDir(const QString& prefix) {
    const QString path = homeDir() + QStringLiteral("/") + prefix + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that can't be opened gives the same empty result as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool setModificationTime(const QString& path, const QDateTime& when) {
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = ms / 1000;
    // For 1500 ms this gives 1 s and 500000000 ns. The access time is set to the same moment.
    times[0].tv_nsec = (ms % 1000) * 1000000;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds deadline) {
    QDeadlineTimer timer(deadline);
    while (!predicate()) {
        // One last check after expiry catches a condition that came true since the loop tested it.
        if (timer.hasExpired()) return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void processEventsFor(std::chrono::milliseconds duration) {
    QDeadlineTimer timer(duration);
    while (!timer.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

int callsStuckOnFifo(const QString& link, const QString& picture,
                     const std::function<void()>& openPicture, std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    // The helpers sit beside the link so that rename stays within one folder and replaces the link
    // in a single step; the opener never finds the name missing once it exists.
    const QByteArray linkPath = QFile::encodeName(link);
    const QByteArray fifo = linkPath + ".fifo";
    const QByteArray staging = linkPath + ".next";
    const QByteArray target = QFile::encodeName(picture);
    ::unlink(fifo.constData());
    // -1 tells a failed setup apart from 0, which means that no call got stuck.
    if (::mkfifo(fifo.constData(), 0600) != 0) return -1;

    std::atomic_bool stop = false;
    std::atomic<Clock::rep> callStarted = 0;  // 0 between calls
    std::atomic_int stuck = 0;
    // A reader holds the FIFO open only while stuck in it: a writer that gets in lets it go.
    const auto releaseReader = [&] {
        // With O_NONBLOCK this open fails at once when nobody is reading the FIFO. When it
        // succeeds, the blocked reader's open returns, and the close then gives it end of file.
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    };
    std::thread flipper([&] {
        for (bool toFifo = false; !stop; toFifo = !toFifo) {
            ::unlink(staging.constData());
            if (::symlink(toFifo ? fifo.constData() : target.constData(), staging.constData()) == 0)
                ::rename(staging.constData(), linkPath.constData());
            // Read once, because the calling thread may reset it to 0 between the test and the
            // subtraction.
            const Clock::rep started = callStarted;
            if (started != 0 &&
                Clock::now().time_since_epoch().count() - started >
                    std::chrono::nanoseconds(std::chrono::milliseconds(300)).count())
                if (releaseReader()) ++stuck;
        }
    });
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
        callStarted = Clock::now().time_since_epoch().count();
        openPicture();
        callStarted = 0;
    }
    // The flipper must be finished before the link is set for the last time, since both use the
    // staging name. The link then points at the picture, so late openers no longer reach the FIFO
    // through it.
    stop = true;
    flipper.join();
    ::unlink(staging.constData());
    if (::symlink(target.constData(), staging.constData()) == 0)
        ::rename(staging.constData(), linkPath.constData());
    // Work the opener handed to other threads may still be waiting there.
    const auto drain = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < drain)
        if (releaseReader()) ++stuck;
    ::unlink(linkPath.constData());
    ::unlink(fifo.constData());
    return stuck;
}

}  // namespace testing_support
