// The preferences reader on any file: no crash, typed reads follow their types, and a change
// never loses what was there: a malformed file is kept aside byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "host/Preferences.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pebblora-fuzz-XXXXXX"));
    static const bool pointed = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        return QDir().mkpath(host::preferencesDirectory());
    }();
    check(pointed);

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const host::Preferences prefs = *host::Preferences::open(QStringLiteral("fuzz.domain"));
    const QString file = prefs.filePath();
    QFile::remove(file + QStringLiteral(".malformed"));
    {
        QFile out(file);
        check(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(out.write(bytes) == bytes.size());
    }

    const QJsonObject all = prefs.all();
    for (const QString& key : all.keys()) {
        if (prefs.string(key)) check(all.value(key).isString());
        if (prefs.stringArray(key)) check(all.value(key).isArray());
        prefs.boolean(key);
        check(prefs.object(key).has_value() == !all.value(key).isNull());
    }
    check(readAll(file) == bytes);  // reads never rewrite

    check(prefs.setString(QStringLiteral("fuzzKey"), QStringLiteral("value")));
    check(prefs.string(QStringLiteral("fuzzKey")) == QStringLiteral("value"));
    for (const QString& key : all.keys())
        if (key != QLatin1String("fuzzKey"))
            check(prefs.object(key) == all.value(key) || all.value(key).isNull());
    // Whatever could not be read as a domain is kept beside the new file, byte for byte.
    const QString aside = file + QStringLiteral(".malformed");
    if (QFile::exists(aside)) {
        check(readAll(aside) == bytes);
    } else if (all.isEmpty() && !bytes.isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        check(error.error == QJsonParseError::NoError && doc.isObject() && doc.object().isEmpty());
    }
    return 0;
}
