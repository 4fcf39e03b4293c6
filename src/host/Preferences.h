#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace host {

// The application's own preferences domain.
inline constexpr char kApplicationDomain[] = "org.pebblora.Pebblora";

// The folder that holds one JSON file per domain: $XDG_CONFIG_HOME/pebblora.
QString preferencesDirectory();

// One preferences domain, stored as a JSON object file and read fresh on every call.
// A missing, unreadable or malformed file reads as an empty domain. A file that exists but
// cannot be read (permission, I/O error, too large) is never written over: every change fails
// until it can be read again. A malformed one is kept aside, renamed to "<file>.malformed"
// (or "-2", "-3", ...), before the next change writes a new file. Each change reads, changes
// and writes under a lock on "<file>.lock" beside it, so that concurrent writers in this and
// other processes (pebblora-defaults) never lose each other's changes.
class Preferences final {
public:
    // The application's own domain.
    static Preferences standard();
    // A domain opened by name; none when the name cannot name a domain file.
    static std::optional<Preferences> open(const QString& domain);

    const QString& domain() const { return m_domain; }
    QString filePath() const;

    // None when absent or not a string.
    std::optional<QString> string(const QString& key) const;
    // None when absent or not an array of strings.
    std::optional<QStringList> stringArray(const QString& key) const;
    // False when absent; numbers and "yes"/"true"-like strings read as the defaults tool would.
    bool boolean(const QString& key) const;
    // The stored value as it is (so a Boolean can be told apart); none when absent.
    std::optional<QJsonValue> object(const QString& key) const;
    QJsonObject all() const;

    // False when the file exists but cannot be read.
    bool isReadable() const;

    // Each change is false when it could not be stored.
    [[nodiscard]] bool setObject(const QString& key, const QJsonValue& value) const;
    [[nodiscard]] bool setString(const QString& key, const QString& value) const;
    [[nodiscard]] bool setStringArray(const QString& key, const QStringList& value) const;
    [[nodiscard]] bool setBoolean(const QString& key, bool value) const;
    [[nodiscard]] bool remove(const QString& key) const;

    static bool isValidDomainName(const QString& domain);

private:
    explicit Preferences(QString domain) : m_domain(std::move(domain)) {}
    [[nodiscard]] bool writeAll(const QJsonObject& values) const;
    // Reads the file, applies `change` and writes the result, unless the file cannot be read.
    [[nodiscard]] bool update(const std::function<bool(QJsonObject&)>& change) const;

    QString m_domain;
};

}  // namespace host
