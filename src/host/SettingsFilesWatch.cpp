/*
 * Turns inotify events on the folders around a fixed list of files into one delayed changed()
 * signal. The constructor sets up the timer, the inotify descriptor and its notifier, then
 * rewatch() fills m_watches, which maps each watch descriptor to the entry names that matter
 * there. When the descriptor becomes readable, readEvents() drains it, checks the events against
 * that map, and on a match rebuilds the watches and starts the timer.
 */
#include "host/SettingsFilesWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSocketNotifier>
#include <QTimer>

#include "host/FileSystem.h"

namespace host {
namespace {

// A file written in place, an entry made, replaced or removed, or the folder itself gone.
constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                           IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr int kSettleMsecs = 100;

}  // namespace

SettingsFilesWatch::SettingsFilesWatch(QStringList files, QObject* parent)
    : QObject(parent), m_files(std::move(files)) {
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMsecs);
    connect(m_settle, &QTimer::timeout, this, &SettingsFilesWatch::changed);

    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0) return;  // out of instances: the files are read again at the next launch
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SettingsFilesWatch::readEvents);
    rewatch();
}

SettingsFilesWatch::~SettingsFilesWatch() {
    // The notifier goes first, so that it never monitors a descriptor that is already closed.
    delete m_notifier;
    if (m_descriptor >= 0) ::close(m_descriptor);
}

void SettingsFilesWatch::rewatch() {
    QMap<QString, QSet<QByteArray>> wanted;
    for (const QString& file : m_files) {
        // From the file up to the nearest folder that exists; the name below it leads on.
        QString below = QDir::cleanPath(file);
        QString folder = below.section(QLatin1Char('/'), 0, -2);
        // For /home/u/.config/flameshot/flameshot.ini with no flameshot folder yet, this stops at
        // /home/u/.config with "flameshot" as the name to wait for.
        while (!folder.isEmpty() && !isDirectory(folder)) {
            below = folder;
            folder = folder.section(QLatin1Char('/'), 0, -2);
        }
        if (folder.isEmpty()) folder = QStringLiteral("/");
        wanted[folder].insert(QFile::encodeName(below.section(QLatin1Char('/'), -1)));
    }

    QHash<int, Watched> watches;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QByteArray path = nativePath(it.key());
        if (path.isEmpty()) continue;
        // The same folder keeps its descriptor.
        const int wd = ::inotify_add_watch(m_descriptor, path.constData(), kMask);
        if (wd < 0) continue;
        // Two spellings of one folder, such as through a link, yield the same descriptor, so their
        // names are merged.
        Watched& watched = watches[wd];
        watched.folder = it.key();
        watched.names.unite(it.value());
    }
    // Old watches go only after the new ones are in place, so a folder still wanted is watched
    // without a gap.
    for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it)
        if (!watches.contains(it.key())) ::inotify_rm_watch(m_descriptor, it.key());
    m_watches = std::move(watches);
}

void SettingsFilesWatch::readEvents() {
    alignas(struct inotify_event) char buffer[8192];
    bool relevant = false;
    for (;;) {
        const ssize_t n = ::read(m_descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            // An overflow event carries descriptor -1 and would fail the lookup below; since
            // events were lost, a change is assumed.
            if (event->mask & IN_Q_OVERFLOW) {
                relevant = true;
                continue;
            }
            // Removing a watch queues an IN_IGNORED for it; its descriptor has left the map by
            // then, so it does not trigger another round.
            const auto watched = m_watches.constFind(event->wd);
            if (watched == m_watches.cend()) continue;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                relevant = true;
                continue;
            }
            if (event->len > 0 && watched->names.contains(QByteArray(event->name))) relevant = true;
        }
    }
    if (!relevant) return;
    // A folder on the way may have been made or removed.
    rewatch();
    // A running timer is not restarted, so steady writes cannot keep postponing the signal.
    if (!m_settle->isActive()) m_settle->start();
}

}  // namespace host
