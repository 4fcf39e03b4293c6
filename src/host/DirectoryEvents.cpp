#include "host/DirectoryEvents.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

std::atomic<bool> distrustAll{false};

// Entries coming and going; writes and attribute changes of an entry are not among them.
constexpr uint32_t kEntriesChange = IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE;
constexpr uint32_t kWatchMask =
    kEntriesChange | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// Local file systems whose every change passes through this kernel, so inotify sees it.
// Network and FUSE file systems are missing on purpose: changes made by another client or by
// the user-space server come without events.
bool reportsEveryChange(long type) {
    switch (static_cast<unsigned long>(type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // xfs
        case 0x9123683E:  // btrfs
        case 0x01021994:  // tmpfs
        case 0x858458F6:  // ramfs
        case 0xF2F52010:  // f2fs
        case 0x794C7630:  // overlayfs (changes made through the overlay)
        case 0x3153464A:  // jfs
        case 0x52654973:  // reiserfs
        case 0x2FC12FC1:  // zfs
        case 0xCA451A4E:  // bcachefs
        case 0x4D44:      // vfat
        case 0x2011BAB0:  // exfat
        case 0x7366746E:  // ntfs3
        case 0x482B:      // hfsplus
        case 0x15013346:  // udf
        case 0x3434:      // nilfs2
            return true;
        default:
            return false;
    }
}

bool identify(const QByteArray& folder, struct stat& st) {
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DirectoryEvents::DirectoryEvents() {
    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

DirectoryEvents::~DirectoryEvents() {
    close();
}

void DirectoryEvents::setDistrustAllForTesting(bool distrust) {
    distrustAll = distrust;
}

void DirectoryEvents::forgetWatch() {
    m_watchDescriptor = -1;
    m_watchedDevice = 0;
    m_watchedInode = 0;
    m_complete = false;
    if (m_waitDescriptor >= 0 && m_descriptor >= 0)
        ::inotify_rm_watch(m_descriptor, m_waitDescriptor);
    m_waitDescriptor = -1;
    m_waitName.clear();
    m_waitComplete = false;
}

void DirectoryEvents::waitFor(const QByteArray& folder) {
    if (!folder.startsWith('/')) return;
    QByteArray below = folder;
    while (below.size() > 1 && below.endsWith('/')) below.chop(1);
    struct stat st {};
    for (;;) {
        const qsizetype slash = below.lastIndexOf('/');
        const QByteArray above = slash > 0 ? below.left(slash) : QByteArray("/");
        if (::stat(above.constData(), &st) == 0) {
            // Something that is not a folder stands on the way: nothing to wait in.
            if (!S_ISDIR(st.st_mode)) return;
            const int wd = ::inotify_add_watch(
                m_descriptor, above.constData(),
                IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
            if (wd < 0) return;
            struct statfs fs {};
            m_waitDescriptor = wd;
            m_waitName = below.mid(slash + 1);
            m_waitComplete = ::statfs(above.constData(), &fs) == 0 && reportsEveryChange(fs.f_type);
            return;
        }
        if (errno != ENOENT || above == "/") return;
        below = above;
    }
}

bool DirectoryEvents::watch(const QByteArray& folder) {
    if (m_descriptor < 0) return false;
    if (m_watchDescriptor >= 0) ::inotify_rm_watch(m_descriptor, m_watchDescriptor);
    forgetWatch();
    if (folder.isEmpty() || folder.contains('\0')) return false;

    // The folder before and after adding the watch: if the path changed in between, the watch
    // may sit on another folder, so it does not count.
    struct stat before {};
    if (!identify(folder, before)) {
        struct stat probe {};
        if (::stat(folder.constData(), &probe) == 0 || errno != ENOENT) return false;
        waitFor(folder);
        // Made meanwhile, perhaps before the wait began: watch it after all.
        if (!isWaitingForFolder() || !identify(folder, before)) return false;
        forgetWatch();
    }
    const int wd = ::inotify_add_watch(m_descriptor, folder.constData(), kWatchMask | IN_ONLYDIR);
    if (wd < 0) return false;
    struct stat after {};
    if (!identify(folder, after) || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino) {
        ::inotify_rm_watch(m_descriptor, wd);
        return false;
    }
    struct statfs fs {};
    m_watchDescriptor = wd;
    m_watchedDevice = after.st_dev;
    m_watchedInode = after.st_ino;
    m_complete = ::statfs(folder.constData(), &fs) == 0 && reportsEveryChange(fs.f_type);
    return true;
}

bool DirectoryEvents::stillNamesWatchedFolder(const QByteArray& folder) const {
    if (m_watchDescriptor < 0) return false;
    struct stat st {};
    return identify(folder, st) && st.st_dev == m_watchedDevice && st.st_ino == m_watchedInode;
}

bool DirectoryEvents::seesEveryChange() const {
    return ((m_watchDescriptor >= 0 && m_complete) || (m_waitDescriptor >= 0 && m_waitComplete)) &&
           !distrustAll;
}

DirectoryEvents::Batch DirectoryEvents::drain() {
    Batch batch;
    if (m_descriptor < 0) return batch;
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_descriptor, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // EAGAIN: nothing more queued
        }
        if (n == 0) break;
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                batch.everything = true;
                batch.entriesChanged = true;
                continue;
            }
            if (m_waitDescriptor >= 0 && event->wd == m_waitDescriptor) {
                // Only the next name on the way matters; the folder above going away too.
                const bool gone =
                    event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT);
                if (gone || (event->len && QByteArray(event->name) == m_waitName)) {
                    batch.entriesChanged = true;
                    batch.everything = true;
                }
                continue;
            }
            // Leftovers of a watch that was replaced.
            if (event->wd != m_watchDescriptor || m_watchDescriptor < 0) continue;
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                batch.everything = true;
                if (event->mask & IN_MOVE_SELF) batch.entriesChanged = true;
                // A moved folder keeps its watch in the kernel; the others are gone already.
                if (!(event->mask & IN_IGNORED))
                    ::inotify_rm_watch(m_descriptor, m_watchDescriptor);
                forgetWatch();
                continue;
            }
            const size_t length = event->len ? ::strnlen(event->name, event->len) : 0;
            if (length == 0) {
                batch.everything = true;  // the folder itself: permissions and the like
                continue;
            }
            if (event->mask & kEntriesChange) batch.entriesChanged = true;
            batch.names.emplace_back(event->name, static_cast<qsizetype>(length));
            if (event->mask & IN_MODIFY)
                batch.writes.emplace_back(batch.names.back(), Batch::Write::written);
            if (event->mask & IN_CLOSE_WRITE)
                batch.writes.emplace_back(batch.names.back(), Batch::Write::closed);
            if (event->mask & IN_MOVED_TO)
                batch.writes.emplace_back(batch.names.back(), Batch::Write::movedIn);
        }
    }
    return batch;
}

void DirectoryEvents::close() {
    if (m_descriptor >= 0) ::close(m_descriptor);
    m_descriptor = -1;
    forgetWatch();
}

}  // namespace host
