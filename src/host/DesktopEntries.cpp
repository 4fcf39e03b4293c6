/*
 * Keeps an index of the installed desktop files and answers lookups from it. A builder thread
 * reads the folders and publishes each index whole under the mutex; a lookup takes a shared
 * pointer to it and searches without the lock. Folder events restart the settle timer, and its
 * timeout starts the next build. A rebuild asked for during a build is only remembered, and runs
 * once that build has finished. The builder pointer and the pending flag are used on the object's
 * own thread alone, so they need no lock.
 */
#include "host/DesktopEntries.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>

namespace host {
namespace {

// A package install writes many files; one rebuild once it has settled.
constexpr std::chrono::milliseconds kSettleTime(300);
// The first lookups come at start, usually after the first index is ready.
constexpr std::chrono::milliseconds kFirstIndexWait(2000);

struct ParsedEntry {
    QString name;
    QString startupWMClass;
    bool terminalEmulator = false;
    bool usable = false;
};

// The [Desktop Entry] group of a desktop file, as much as we need of it.
ParsedEntry parse(const QString& path) {
    // Not usable until the end of the function says so: a file that is over 1 MiB or cannot be
    // opened is returned like this, and the index leaves it out.
    ParsedEntry parsed;
    QFile file(path);
    if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return parsed;

    const QLocale locale;
    const QString full = locale.name();  // "de_DE"
    // "de" from "de_DE", so that Name[de] serves where Name[de_DE] is missing.
    const QString language = full.section(QLatin1Char('_'), 0, 0);
    QString plainName, languageName, fullName;
    bool inGroup = false, hidden = false, isApplication = false;

    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The next header ends the reading. Later groups, such as those of desktop actions,
            // have Name keys of their own that would overwrite the application's.
            if (inGroup) break;
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // No "=" gives -1, an empty key gives 0; neither line holds anything to read.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Name"))
            plainName = value;
        else if (key == QLatin1String("Name[") + full + QLatin1Char(']'))
            fullName = value;
        else if (key == QLatin1String("Name[") + language + QLatin1Char(']'))
            languageName = value;
        else if (key == QLatin1String("StartupWMClass"))
            parsed.startupWMClass = value;
        else if (key == QLatin1String("Type"))
            isApplication = value == QLatin1String("Application");
        else if (key == QLatin1String("Categories"))
            parsed.terminalEmulator =
                value.split(QLatin1Char(';')).contains(QLatin1String("TerminalEmulator"));
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    // Chosen only after the loop, since the localized names may stand in any order in the file.
    parsed.name = !fullName.isEmpty()       ? fullName
                  : !languageName.isEmpty() ? languageName
                                            : plainName;
    // A file without a Type line fails here too, as isApplication starts out false.
    parsed.usable = isApplication && !hidden && !parsed.name.isEmpty();
    return parsed;
}

}  // namespace

QString DesktopEntries::applicationName(const DesktopEntry& entry, const QStringList& identifiers) {
    // Words of the Name as they stand: "PCManFM" stays one word.
    const QStringList words =
        entry.name.split(QRegularExpression(QStringLiteral("[^\\w]+"),
                                            QRegularExpression::UseUnicodePropertiesOption),
                         Qt::SkipEmptyParts);
    // The order of the identifiers decides, not that of the words. "google-chrome" equals no word
    // of "Google Chrome", since the split leaves no hyphen in a word, so the whole Name is
    // returned.
    for (const QString& identifier : identifiers) {
        if (identifier.isEmpty()) continue;
        for (const QString& word : words)
            if (word.compare(identifier, Qt::CaseInsensitive) == 0) return identifier.toLower();
    }
    return entry.name;
}

// The order is the precedence: buildIndex keeps the first file it meets for an id, so the user's
// own folder overrides the system's. A variable set to nothing counts as unset.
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

DesktopEntries::DesktopEntries(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleTime);
    connect(&m_settle, &QTimer::timeout, this, &DesktopEntries::rebuild);
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0) {
        m_changes = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_changes, &QSocketNotifier::activated, this, [this] {
            alignas(inotify_event) char buffer[4096];
            // What changed does not matter, only that something did. The events must still be read
            // until the non-blocking descriptor is empty, or the notifier would fire again at
            // once.
            while (::read(m_inotify, buffer, sizeof buffer) > 0) {
            }
            // Starting a running timer begins its 300 ms anew, so the rebuild waits for the last
            // of a series of changes.
            m_settle.start();
        });
    }
    // Runs without inotify as well: the first index is then the only one.
    rebuild();
}

DesktopEntries::~DesktopEntries() {
    // A running build only reads files; let it finish rather than leave it behind.
    if (m_builder) {
        // The builder uses this object's mutex and the inotify descriptor, so both must outlive
        // it.
        m_builder->wait();
        delete m_builder;
    }
    delete m_changes;
    if (m_inotify >= 0) ::close(m_inotify);
}

void DesktopEntries::rebuild() {
    if (m_builder) {
        // Any number of requests during one build collapse into a single further build.
        m_rebuildPending = true;
        return;
    }
    const int inotify = m_inotify;
    m_builder = QThread::create(
        [this, inotify] { publish(std::make_shared<const Index>(buildIndex(inotify))); });
    m_builder->setObjectName(QStringLiteral("pebblora.desktop-entries"));
    // Emitted on the builder's thread but delivered through this object's event loop, so the slot
    // runs on this object's thread.
    connect(m_builder, &QThread::finished, this, &DesktopEntries::builderFinished);
    m_builder->start(QThread::LowPriority);
}

void DesktopEntries::publish(std::shared_ptr<const Index> index) {
    {
        const std::lock_guard lock(m_mutex);
        // A lookup still searching the old index keeps it alive through its own pointer.
        m_index = std::move(index);
    }
    m_ready.notify_all();
}

void DesktopEntries::builderFinished() {
    delete m_builder;
    m_builder = nullptr;
    if (m_rebuildPending) {
        m_rebuildPending = false;
        rebuild();
    }
}

DesktopEntries::Index DesktopEntries::buildIndex(int inotify) {
    const auto watch = [inotify](const QString& folder) {
        if (inotify < 0) return;
        // Watching a folder again only renews its watch.
        ::inotify_add_watch(inotify, QFile::encodeName(folder).constData(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    };
    Index index;
    QSet<QString> seen;  // an id found earlier in the search path shadows later ones
    for (const QString& root : applicationFolders()) {
        if (!QFileInfo(root).isDir()) {
            // Watch where it would appear, so that its creation is seen.
            QString parent = QFileInfo(root).absolutePath();
            // Climbs to the nearest folder that exists. With only /home/u present, a missing
            // /home/u/.local/share/applications puts the watch on /home/u; creating .local there
            // triggers a rebuild, which then watches one level further down.
            while (!QFileInfo(parent).isDir() && parent != QLatin1String("/"))
                parent = QFileInfo(parent).absolutePath();
            watch(parent);
            continue;
        }
        QStringList folders{root};
        while (!folders.isEmpty()) {
            const QString folder = folders.takeFirst();
            watch(folder);
            QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                const QString path = it.next();
                if (it.fileInfo().isDir()) {
                    // Not through symlinks: a link to a parent would never end.
                    if (!it.fileInfo().isSymLink()) folders << path;
                    continue;
                }
                if (!path.endsWith(QLatin1String(".desktop"))) continue;
                // The id joins the subfolders with hyphens: "kde/viewer.desktop" below the root
                // becomes "kde/viewer", then "kde-viewer".
                QString id = QDir(root).relativeFilePath(path);
                id.chop(8);  // ".desktop"
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                if (seen.contains(id)) continue;
                // Marked before parsing, so that a hidden or unusable file also shadows the
                // entries of the same id in later folders.
                seen.insert(id);
                const ParsedEntry parsed = parse(path);
                if (!parsed.usable) continue;
                index.push_back(
                    {{id, parsed.name, parsed.terminalEmulator}, parsed.startupWMClass});
            }
        }
    }
    return index;
}

std::optional<DesktopEntry> DesktopEntries::find(const QString& wmInstance, const QString& wmClass,
                                                 const QString& executable) const {
    std::shared_ptr<const Index> index;
    {
        std::unique_lock lock(m_mutex);
        // Waits only until the first index is there, as it is never taken away again. The builder
        // publishes from its own thread, so blocking the thread that runs the event loop here
        // cannot hold it back.
        m_ready.wait_for(lock, kFirstIndexWait, [this] { return m_index != nullptr; });
        index = m_index;
    }
    if (!index) return std::nullopt;
    // An empty string matches nothing; otherwise entries without a StartupWMClass would match a
    // window without a class.
    const auto matches = [](const QString& a, const QString& b) {
        return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    };
    // A pass of its own, so that a StartupWMClass match anywhere beats an id match in an earlier
    // entry. The id passes then try class, instance and executable in turn, also against the id's
    // last dotted part: "nautilus" finds "org.gnome.Nautilus".
    for (const Indexed& i : *index)
        if (matches(i.startupWMClass, wmClass) || matches(i.startupWMClass, wmInstance))
            return i.entry;
    // "org.gnome.Nautilus" matches the class "org.gnome.Nautilus"; "google-chrome" the instance.
    for (const QString& candidate : {wmClass, wmInstance, executable})
        for (const Indexed& i : *index)
            if (matches(candidate, i.entry.id) ||
                matches(candidate, i.entry.id.section(QLatin1Char('.'), -1)))
                return i.entry;
    return std::nullopt;
}

}  // namespace host
