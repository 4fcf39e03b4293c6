#include "host/Preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace host {
namespace {

// A preferences file larger than this is not ours: read it as empty.
constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;

QJsonObject readDomainFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    if (file.size() > kMaxFileSize) return {};
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxFileSize) return {};

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) return {};

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
}

}  // namespace

QString preferencesDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pebblora");
}

Preferences Preferences::standard() { return Preferences(QString::fromLatin1(kApplicationDomain)); }

bool Preferences::isValidDomainName(const QString& domain) {
    if (domain.isEmpty() || domain.size() > 200 || domain.startsWith(QLatin1Char('.'))) return false;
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
    return preferencesDirectory() + QLatin1Char('/') + name + QStringLiteral(".json");
}

QJsonObject Preferences::all() const { return readDomainFile(filePath()); }

std::optional<QJsonValue> Preferences::object(const QString& key) const {
    const QJsonObject values = all();
    const auto it = values.constFind(key);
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
        if (first == QLatin1Char('y') || first == QLatin1Char('t')) return true;
        bool ok = false;
        const long long n = s.toLongLong(&ok);
        return ok && n != 0;
    }
    return false;
}

bool Preferences::writeAll(const QJsonObject& values) const {
    if (!QDir().mkpath(preferencesDirectory())) return false;
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(values).toJson(QJsonDocument::Indented));
    return file.commit();
}

void Preferences::setObject(const QString& key, const QJsonValue& value) const {
    QJsonObject values = all();
    values.insert(key, value);
    writeAll(values);
}

void Preferences::setString(const QString& key, const QString& value) const {
    setObject(key, QJsonValue(value));
}

void Preferences::setStringArray(const QString& key, const QStringList& value) const {
    setObject(key, QJsonArray::fromStringList(value));
}

void Preferences::setBoolean(const QString& key, bool value) const {
    setObject(key, QJsonValue(value));
}

void Preferences::remove(const QString& key) const {
    QJsonObject values = all();
    if (!values.contains(key)) return;
    values.remove(key);
    writeAll(values);
}

}  // namespace host
