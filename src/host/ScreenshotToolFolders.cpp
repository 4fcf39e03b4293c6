#include "host/ScreenshotToolFolders.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "host/FileSystem.h"

namespace host {
namespace {

// Settings files are a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxSettingsFileSize = 1 << 20;

QString configHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

std::optional<QByteArray> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSettingsFileSize) return std::nullopt;
    return file.read(kMaxSettingsFileSize);
}

// A folder as a user or a tool writes it: absolute, "~/..." or relative to the home folder.
std::optional<QString> absoluteFolder(const QString& value) {
    const QString path = value.trimmed();
    if (path.isEmpty()) return std::nullopt;
    const QString home = homeDirectory();
    if (path == QLatin1String("~")) return home;
    if (path.startsWith(QLatin1String("~/"))) return home + path.mid(1);
    if (path.startsWith(QLatin1Char('/'))) return path;
    return home + QLatin1Char('/') + path;
}

// Spectacle and the Xfce screenshooter store a URL; a hand-edited file may hold a path.
std::optional<QString> folderFromUrlOrPath(const QString& value) {
    const QString text = value.trimmed();
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
        return absoluteFolder(url.toLocalFile());
    }
    // A remote location (smb://, sftp://...) is not a folder we can watch.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (scheme.match(text).hasMatch()) return std::nullopt;
    return absoluteFolder(text);
}

// KConfig's escapes in values: \s, \t, \n, \r and \\.
QString unescapeKConfigValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += next;
    }
    return out;
}

// One value of an ini-like file (KConfig, XfceRc); an empty group means the lines before any
// group header.
std::optional<QString> iniValue(const QString& path, const QString& group, const QString& key) {
    const auto bytes = readSmallFile(path);
    if (!bytes) return std::nullopt;
    QString current;
    std::optional<QString> found;
    for (const QString& rawLine : QString::fromUtf8(*bytes).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            current = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || current != group) continue;
        if (line.left(eq).trimmed() == key)
            found = unescapeKConfigValue(line.mid(eq + 1).trimmed());
    }
    return found;  // the last one wins, as in both readers
}

// A user-dirs.dirs value: "$HOME/Pictures" or "/abs/path", with \" \\ \$ \` escapes.
std::optional<QString> userDirsValue(const QString& value) {
    QString v = value.trimmed();
    if (v.size() < 2 || !v.startsWith(QLatin1Char('"')) || !v.endsWith(QLatin1Char('"')))
        return std::nullopt;
    v = v.mid(1, v.size() - 2);
    QString path;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == QLatin1Char('\\') && i + 1 < v.size()) ++i;
        path += v.at(i);
    }
    if (path.startsWith(QLatin1String("$HOME/")) || path == QLatin1String("$HOME"))
        return homeDirectory() + path.mid(5);
    if (path.startsWith(QLatin1Char('/'))) return path;
    return std::nullopt;  // the format allows nothing else
}

QString& messageCatalogueFolder() {
    static QString folder;
    return folder;
}

QString settingsFilePath(const ScreenshotTool& tool) {
    return configHome() + QLatin1Char('/') + QLatin1String(tool.settingsFile);
}
QString userDirsFile() {
    return configHome() + QStringLiteral("/user-dirs.dirs");
}

}  // namespace

QStringList screenshotToolSettingsFiles() {
    QStringList files;
    for (const ScreenshotTool& tool : kScreenshotTools)
        if (tool.settingsFile) files.append(settingsFilePath(tool));
    files.append(userDirsFile());
    return files;
}

namespace {

// A file that the tool writes through QSettings: QSettings reads its quoting back.
std::optional<QString> qsettingsFolder(const QString& path, const QString& group,
                                       const QString& key) {
    QFile file(path);
    if (!file.exists() || file.size() > kMaxSettingsFileSize) return std::nullopt;
    const QSettings settings(path, QSettings::IniFormat);
    // QSettings keeps the keys of its top level under [General].
    const QVariant value =
        settings.value(group == QLatin1String("General") ? key : group + QLatin1Char('/') + key);
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    return absoluteFolder(text);
}

}  // namespace

std::optional<QString> saveFolder(const ScreenshotTool& tool) {
    if (!tool.settingsFile) return std::nullopt;
    const QString path = settingsFilePath(tool);
    const QString group = QString::fromLatin1(tool.settingsGroup);
    const QString key = QString::fromLatin1(tool.settingsKey);
    switch (tool.saveFolderFormat) {
        case SaveFolderFormat::none:
            return std::nullopt;
        case SaveFolderFormat::qsettingsPath:
            return qsettingsFolder(path, group, key);
        case SaveFolderFormat::iniUrlOrPath: {
            const auto value = iniValue(path, group, key);
            return value ? folderFromUrlOrPath(*value) : std::nullopt;
        }
    }
    return std::nullopt;
}

QString picturesFolder() {
    std::optional<QString> pictures;
    if (const auto bytes = readSmallFile(userDirsFile())) {
        for (const QString& rawLine : QString::fromUtf8(*bytes).split(QLatin1Char('\n'))) {
            const QString line = rawLine.trimmed();
            if (!line.startsWith(QLatin1String("XDG_PICTURES_DIR="))) continue;
            if (const auto path = userDirsValue(line.mid(17))) pictures = path;
        }
    }
    return pictures.value_or(homeDirectory() + QStringLiteral("/Pictures"));
}

QString toolTranslation(const char* domain, const char* text) {
    if (!messageCatalogueFolder().isEmpty())
        ::bindtextdomain(domain, QFile::encodeName(messageCatalogueFolder()).constData());
    ::bind_textdomain_codeset(domain, "UTF-8");
    // Without the catalogue (or in the C locale) this is the text itself.
    return QString::fromUtf8(::dgettext(domain, text));
}

QString gnomeScreenshotsFolderName() {
    const ScreenshotTool& shell = screenshotTool(ScreenshotToolId::gnomeShell);
    const QString name = toolTranslation(shell.catalogue, shell.picturesSubfolder);
    // A translation is one folder name; never let it climb out of Pictures.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return QString::fromUtf8(shell.picturesSubfolder);
    return name;
}

void setMessageCatalogueFolderForTesting(const QString& folder) {
    messageCatalogueFolder() = folder;
}

namespace {

// The path with links resolved as far as it exists; `existing` gets that part.
QString resolvedPath(const QString& clean, QString* existing) {
    QString head = clean;
    QString tail;
    for (;;) {
        char buffer[PATH_MAX];
        const QByteArray native = nativePath(head);
        if (!native.isEmpty() && ::realpath(native.constData(), buffer)) {
            *existing = QFile::decodeName(buffer);
            return tail.isEmpty() ? *existing : QDir::cleanPath(*existing + tail);
        }
        if (head == QLatin1String("/") || head.isEmpty()) {
            *existing = QStringLiteral("/");
            return clean;
        }
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        tail = head.mid(slash) + tail;
        head = slash > 0 ? head.left(slash) : QStringLiteral("/");
    }
}

bool isInside(const QString& path, const QString& folder) {
    return path == folder ||
           path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Folders of the system, and the shared roots where every user's folders sit side by side.
bool isSystemFolder(const QString& path) {
    static const char* const trees[] = {"/bin",   "/boot",  "/dev",    "/efi",  "/etc", "/lib",
                                        "/lib32", "/lib64", "/libx32", "/proc", "/run", "/sbin",
                                        "/snap",  "/sys",   "/usr",    "/var"};
    static const char* const roots[] = {"/home", "/media", "/mnt", "/opt", "/root", "/srv", "/tmp"};
    for (const char* tree : trees)
        if (isInside(path, QLatin1String(tree))) return true;
    for (const char* root : roots)
        if (path == QLatin1String(root)) return true;
    return false;
}

}  // namespace

FolderCheck checkUnchosenFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    QString existing;
    FolderCheck check{resolvedPath(clean, &existing), std::nullopt};
    const QString homeClean = QDir::cleanPath(homeDirectory());
    QString homeExisting;
    const QString home = resolvedPath(homeClean, &homeExisting);
    // Inside the home nothing is a system folder (a home may live under /var); the path as
    // written counts too, so that /proc/self/cwd is refused wherever it leads.
    const auto isSystem = [](const QString& path, const QString& homePath) {
        return !isInside(path, homePath) && isSystemFolder(path);
    };

    if (check.resolved == QLatin1String("/")) {
        check.refusal = QStringLiteral("root folder");
    } else if (check.resolved == home) {
        check.refusal = QStringLiteral("home folder");
    } else if (isSystem(check.resolved, home) || isSystem(clean, homeClean)) {
        check.refusal = QStringLiteral("system folder");
    } else {
        struct stat st {};
        const QByteArray native = nativePath(existing);
        if (native.isEmpty() || ::stat(native.constData(), &st) != 0 || st.st_uid != ::geteuid())
            check.refusal = QStringLiteral("folder of another user");
    }
    return check;
}

}  // namespace host
