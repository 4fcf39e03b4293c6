// pebblora-defaults: reads and writes Pebblora's preferences domains, the way the
// macOS defaults tool does for its own.

#include <cstdio>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include "host/Preferences.h"

namespace {

// Kept apart from 1, which stands for a preference that could not be read, found or written, so
// that scripts can tell a wrong call from a failure.
constexpr int kUsageError = 2;

// Writes to stderr, so output captured from stdout holds values only. It returns the exit code,
// which lets main() end with "return usage(...)".
int usage(const QString& problem = {}) {
    QTextStream err(stderr);
    if (!problem.isEmpty()) err << "pebblora-defaults: " << problem << "\n";
    err << "usage: pebblora-defaults read DOMAIN [KEY]\n"
           "       pebblora-defaults write DOMAIN KEY VALUE\n"
           "       pebblora-defaults write DOMAIN KEY -string VALUE\n"
           "       pebblora-defaults write DOMAIN KEY -bool true|false\n"
           "       pebblora-defaults delete DOMAIN KEY\n";
    return kUsageError;
}

// Booleans print as 1 or 0 and strings without quotes. Arrays and objects print as indented JSON,
// trimmed because the caller adds the newline itself. A null value gives an empty line.
QString describe(const QJsonValue& value) {
    if (value.isBool()) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble());
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented))
            .trimmed();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented))
            .trimmed();
    return {};
}

// Ignores case, so "YES" is true. An empty result means that the text is neither, which lets the
// caller refuse "maybe" instead of storing false.
std::optional<bool> parseBool(const QString& text) {
    const QString t = text.toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// The change did not reach the file: say so in one line and fail.
int stored(bool ok, const host::Preferences& domain) {
    // The result becomes the exit code of write and delete. On failure, isReadable() decides which
    // of the two reasons is named.
    if (ok) return 0;
    QTextStream(stderr) << "pebblora-defaults: could not write " << domain.domain() << ": "
                        << domain.filePath()
                        << (domain.isReadable() ? " cannot be replaced\n" : " cannot be read\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty()) return usage();

    const QString verb = args.takeFirst();
    // The domain is checked before the verb, so a lone "help" is answered with "missing DOMAIN"
    // and not with "unknown command".
    if (args.isEmpty()) return usage(QStringLiteral("missing DOMAIN"));
    const QString domainName = args.takeFirst();
    const auto domain = host::Preferences::open(domainName);
    if (!domain) return usage(QStringLiteral("not a domain name: ") + domainName);

    QTextStream out(stdout);
    if (verb == QLatin1String("read")) {
        // Comes before the lookup, so that a file that can't be read is not reported as a missing
        // key.
        if (!domain->isReadable()) {
            QTextStream(stderr) << "pebblora-defaults: cannot read " << domain->filePath() << "\n";
            return 1;
        }
        if (args.size() > 1) return usage(QStringLiteral("too many arguments"));
        if (args.isEmpty()) {
            // No newline is added, as the indented JSON already ends with one.
            out << QString::fromUtf8(QJsonDocument(domain->all()).toJson(QJsonDocument::Indented));
            return 0;
        }
        const auto value = domain->object(args.first());
        if (!value) {
            QTextStream(stderr) << "pebblora-defaults: the key " << args.first()
                                << " does not exist in " << domainName << "\n";
            return 1;
        }
        out << describe(*value) << "\n";
        return 0;
    }
    if (verb == QLatin1String("write")) {
        // Two arguments are always KEY and VALUE, stored as a string: "write D K true" stores the
        // text "true", and only -bool stores a boolean.
        if (args.size() == 2) return stored(domain->setString(args[0], args[1]), *domain);
        if (args.size() == 3 && args[1] == QLatin1String("-string"))
            return stored(domain->setString(args[0], args[2]), *domain);
        if (args.size() == 3 && args[1] == QLatin1String("-bool")) {
            const auto value = parseBool(args[2]);
            if (!value) return usage(QStringLiteral("-bool takes true or false"));
            return stored(domain->setBoolean(args[0], *value), *domain);
        }
        return usage(QStringLiteral("write takes KEY VALUE, KEY -string VALUE or KEY -bool VALUE"));
    }
    if (verb == QLatin1String("delete")) {
        if (args.size() != 1) return usage(QStringLiteral("delete takes one KEY"));
        return stored(domain->remove(args[0]), *domain);
    }
    return usage(QStringLiteral("unknown command: ") + verb);
}
