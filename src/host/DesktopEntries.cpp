#include "host/DesktopEntries.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTextStream>

namespace host {
namespace {

// Installing an application while we run is rare; a missed lookup rescans at most this often.
constexpr qint64 kRescanIntervalMs = 30000;

struct ParsedEntry {
    QString name;
    QString startupWMClass;
    bool usable = false;
};

// The [Desktop Entry] group of a desktop file, as much as we need of it.
ParsedEntry parse(const QString& path) {
    ParsedEntry parsed;
    QFile file(path);
    if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return parsed;

    const QLocale locale;
    const QString full = locale.name();  // "de_DE"
    const QString language = full.section(QLatin1Char('_'), 0, 0);
    QString plainName, languageName, fullName;
    bool inGroup = false, hidden = false, isApplication = false;

    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (inGroup) break;
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Name")) plainName = value;
        else if (key == QLatin1String("Name[") + full + QLatin1Char(']')) fullName = value;
        else if (key == QLatin1String("Name[") + language + QLatin1Char(']')) languageName = value;
        else if (key == QLatin1String("StartupWMClass")) parsed.startupWMClass = value;
        else if (key == QLatin1String("Type")) isApplication = value == QLatin1String("Application");
        else if (key == QLatin1String("Hidden")) hidden = value == QLatin1String("true");
    }
    parsed.name = !fullName.isEmpty() ? fullName : !languageName.isEmpty() ? languageName : plainName;
    parsed.usable = isApplication && !hidden && !parsed.name.isEmpty();
    return parsed;
}

}  // namespace

QStringList DesktopEntries::applicationFolders() {
    QStringList folders;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    folders << dataHome + QStringLiteral("/applications");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << dir + QStringLiteral("/applications");
    return folders;
}

void DesktopEntries::buildIndex() {
    index.clear();
    indexedAtMs = QDateTime::currentMSecsSinceEpoch();
    QSet<QString> seen;  // an id found earlier in the search path shadows later ones
    for (const QString& folder : applicationFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(folder).relativeFilePath(path);
            id.chop(8);  // ".desktop"
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id)) continue;
            seen.insert(id);
            const ParsedEntry parsed = parse(path);
            if (!parsed.usable) continue;
            index.push_back({{id, parsed.name}, parsed.startupWMClass});
        }
    }
}

std::optional<DesktopEntry> DesktopEntries::find(const QString& wmInstance, const QString& wmClass,
                                                 const QString& executable) {
    const auto lookup = [&]() -> std::optional<DesktopEntry> {
        const auto matches = [](const QString& a, const QString& b) {
            return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
        };
        for (const Indexed& i : index)
            if (matches(i.startupWMClass, wmClass) || matches(i.startupWMClass, wmInstance)) return i.entry;
        // "org.gnome.Nautilus" matches the class "org.gnome.Nautilus"; "google-chrome" the instance.
        for (const QString& candidate : {wmClass, wmInstance, executable})
            for (const Indexed& i : index)
                if (matches(candidate, i.entry.id) ||
                    matches(candidate, i.entry.id.section(QLatin1Char('.'), -1)))
                    return i.entry;
        return std::nullopt;
    };
    if (indexedAtMs < 0) buildIndex();
    if (auto found = lookup()) return found;
    if (QDateTime::currentMSecsSinceEpoch() - indexedAtMs < kRescanIntervalMs) return std::nullopt;
    buildIndex();
    return lookup();
}

}  // namespace host
