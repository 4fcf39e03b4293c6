#include "host/Preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>

#include "host/FileSystem.h"

namespace host {
namespace {

// A preferences file larger than this is not ours: read it as empty.
constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;

// update writes after `missing` and `read`, refuses on `unreadable`, and renames the file first on
// `malformed`.
enum class FileState { missing, read, unreadable, malformed };

// `values` is filled only with state `read`; in the other states it is empty.
struct DomainFile {
    FileState state = FileState::missing;
    QJsonObject values;
};

DomainFile readDomainFile(const QString& path) {
    const QByteArray native = nativePath(path);
    // O_NONBLOCK keeps the open from hanging on a FIFO; the check for a regular file follows on
    // the descriptor, so it concerns the very file that is read.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {errno == ENOENT ? FileState::missing : FileState::unreadable, {}};
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize)
        return {FileState::unreadable, {}};

    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return {FileState::unreadable, {}};
        }
        bytes.append(buffer, n);
        // Checked again while reading, since the file may grow after fstat.
        if (bytes.size() > kMaxFileSize) return {FileState::unreadable, {}};
    }
    // Nothing in it: nothing to lose either.
    if (bytes.isEmpty()) return {FileState::read, {}};

    // The conversion to QString is what runs the decoder, so hasError() tells something only after
    // it. The JSON parser gets the bytes themselves.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) return {FileState::malformed, {}};

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON with an array at the top counts as malformed too: a domain is an object.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {FileState::malformed, {}};
    return {FileState::read, doc.object()};
}

// An exclusive lock on "<file>.lock", held for one read-modify-write, so that this process and
// pebblora-defaults never write over each other's changes. Waits a bounded time: the GUI thread
// must not hang on a holder that never lets go.
class DomainLock final {
public:
    explicit DomainLock(const QString& domainFile) : m_locked(acquire(domainFile)) {}
    // The descriptor may be open even when the lock was not obtained, so closing depends on m_fd
    // and not on m_locked.
    ~DomainLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing lets go of the lock
    }
    Q_DISABLE_COPY_MOVE(DomainLock)

    explicit operator bool() const { return m_locked; }

private:
    static constexpr std::chrono::seconds kLockWait{2};

    // The lock sits on a file of its own because writeAll replaces the domain file, and a lock on
    // that would stay with the replaced one. flock belongs to the opened file, so two DomainLocks
    // in one process exclude each other as well.
    bool acquire(const QString& domainFile) {
        const QByteArray path = nativePath(domainFile + QStringLiteral(".lock"));
        if (path.isEmpty()) return false;
        m_fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                      0600);
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        // Tries every 2 ms for up to 2 seconds. A lock held elsewhere or an interrupting signal
        // means another try; any other error gives up at once.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return false;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Must stay declared before m_locked: members are initialized in this order, and acquire(),
    // run for m_locked, stores the descriptor here. The other way round, -1 would overwrite it.
    int m_fd = -1;
    const bool m_locked;
};

// Renames a malformed file out of the way, never over an earlier one.
bool keepAside(const QString& path) {
    for (int n = 1; n < 1000; ++n) {
        QString aside = path + QStringLiteral(".malformed");
        if (n > 1) aside += QLatin1Char('-') + QString::number(n);
        const Status moved = moveItem(path, aside);
        if (moved) return true;
        if (moved.error != EEXIST) return false;
    }
    return false;
}

}  // namespace

QString preferencesDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pebblora");
}

Preferences Preferences::standard() {
    return Preferences(QString::fromLatin1(kApplicationDomain));
}

bool Preferences::isValidDomainName(const QString& domain) {
    // With the leading dot refused and no slash among the allowed characters, neither ".." nor a
    // subfolder can be named. The longest name plus ".json.malformed-999" makes 219 bytes, within
    // the usual limit of 255.
    if (domain.isEmpty() || domain.size() > 200 || domain.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : domain) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                        c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!ok) return false;
    }
    return true;
}

std::optional<Preferences> Preferences::open(const QString& domain) {
    // The name becomes a file name: nothing that could leave the preferences folder.
    if (!isValidDomainName(domain)) return std::nullopt;
    return Preferences(domain);
}

QString Preferences::filePath() const {
    return preferencesDirectory() + QLatin1Char('/') + m_domain + QStringLiteral(".json");
}

QJsonObject Preferences::all() const {
    return readDomainFile(filePath()).values;
}

bool Preferences::isReadable() const {
    // A missing or malformed file counts as readable here, since neither stops a change.
    return readDomainFile(filePath()).state != FileState::unreadable;
}

std::optional<QJsonValue> Preferences::object(const QString& key) const {
    const QJsonObject values = all();
    const auto it = values.constFind(key);
    // A stored JSON null reads as absent.
    if (it == values.constEnd() || it->isUndefined() || it->isNull()) return std::nullopt;
    return *it;
}

std::optional<QString> Preferences::string(const QString& key) const {
    const auto value = object(key);
    if (!value || !value->isString()) return std::nullopt;
    return value->toString();
}

std::optional<QStringList> Preferences::stringArray(const QString& key) const {
    const auto value = object(key);
    if (!value || !value->isArray()) return std::nullopt;
    QStringList list;
    for (const QJsonValue& element : value->toArray()) {
        // One element of another type voids the whole list; an empty array still gives an empty
        // list, not none.
        if (!element.isString()) return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

bool Preferences::boolean(const QString& key) const {
    const auto value = object(key);
    if (!value) return false;
    if (value->isBool()) return value->toBool();
    if (value->isDouble()) return value->toDouble() != 0.0;
    if (value->isString()) {
        // As the defaults tool reads a string: "YES"/"true" or a non-zero number.
        const QString s = value->toString().trimmed();
        if (s.isEmpty()) return false;
        const QChar first = s.at(0).toLower();
        // Only the first letter counts, so "Yes" and "trash" are both true. Otherwise the whole
        // text must be an integer: "12" is true, "0", "1.5" and "on" are false.
        if (first == QLatin1Char('y') || first == QLatin1Char('t')) return true;
        bool ok = false;
        const long long n = s.toLongLong(&ok);
        return ok && n != 0;
    }
    return false;
}

bool Preferences::writeAll(const QJsonObject& values) const {
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(values).toJson(QJsonDocument::Indented));
    // QSaveFile writes to a temporary file and renames it here. An earlier failed write makes
    // commit() fail as well, and the old file stays.
    return file.commit();
}

// `change` may run twice, each time on a fresh reading, so it must not build on what its first run
// did. It returns false when there is nothing to store, which counts as success.
bool Preferences::update(const std::function<bool(QJsonObject&)>& change) const {
    // Checked once without the lock, so that a change that cannot or need not be made leaves
    // no lock file behind.
    DomainFile file = readDomainFile(filePath());
    if (file.state == FileState::unreadable) return false;
    if (!change(file.values)) return true;  // nothing to change

    // The folder has to exist before the lock file can be created in it.
    if (!QDir().mkpath(preferencesDirectory())) return false;
    const DomainLock lock(filePath());
    if (!lock) return false;
    // Again under the lock: another writer may have changed the file meanwhile.
    file = readDomainFile(filePath());
    if (file.state == FileState::unreadable) return false;
    if (!change(file.values)) return true;
    // Moved only under the lock and once a change is certain, so a mere reading never renames the
    // file.
    if (file.state == FileState::malformed && !keepAside(filePath())) return false;
    return writeAll(file.values);
}

bool Preferences::setObject(const QString& key, const QJsonValue& value) const {
    return update([&](QJsonObject& values) {
        values.insert(key, value);
        return true;
    });
}

bool Preferences::setString(const QString& key, const QString& value) const {
    return setObject(key, QJsonValue(value));
}

bool Preferences::setStringArray(const QString& key, const QStringList& value) const {
    return setObject(key, QJsonArray::fromStringList(value));
}

bool Preferences::setBoolean(const QString& key, bool value) const {
    return setObject(key, QJsonValue(value));
}

bool Preferences::remove(const QString& key) const {
    return update([&](QJsonObject& values) {
        // Removing an absent key succeeds without writing; a malformed file, read as empty, is
        // left in place.
        if (!values.contains(key)) return false;
        values.remove(key);
        return true;
    });
}

}  // namespace host
