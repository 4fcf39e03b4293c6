#pragma once

#include <sys/types.h>

#include <utility>
#include <vector>

#include <QByteArray>

namespace host {

// Change notifications for the direct entries of one folder (inotify), read without blocking.
// The descriptor can be handed to a QSocketNotifier; the watch can be moved to whatever folder
// a path names now.
class DirectoryEvents final {
public:
    // What one drain found.
    struct Batch {
        // Names of entries created, written, closed after writing, changed in their attributes,
        // moved in or out, or removed.
        std::vector<QByteArray> names;
        // What happened to the entries' bytes, in the order it happened.
        enum class Write {
            written,  // written to (or truncated): a writer may still hold it open
            closed,   // closed after writing
            movedIn,  // renamed in from elsewhere, as whole files are published
        };
        std::vector<std::pair<QByteArray, Write>> writes;
        // The folder's entries themselves changed: one was created, moved in or out or
        // removed, the folder itself moved, or the queue overflowed. Writes and attribute
        // changes of an entry do not count.
        bool entriesChanged = false;
        // The names do not tell everything: the queue overflowed or the folder itself changed.
        bool everything = false;
    };

    // Opens the notification descriptor; fd() stays -1 when the system refuses one.
    DirectoryEvents();
    ~DirectoryEvents();
    DirectoryEvents(const DirectoryEvents&) = delete;
    DirectoryEvents& operator=(const DirectoryEvents&) = delete;

    int fd() const { return m_descriptor; }
    // The folder does not exist: the nearest folder above it is watched for the next name on
    // the way, so that making the folder is an event (entriesChanged, everything).
    bool isWaitingForFolder() const { return m_waitDescriptor >= 0; }

    // Watches the folder the path names now (symlinks followed), dropping any earlier watch.
    // False when the folder cannot be watched; when it does not exist, waits for it.
    bool watch(const QByteArray& folder);
    // True while a watch exists and the path still names the watched folder.
    bool stillNamesWatchedFolder(const QByteArray& folder) const;
    // True when the watched folder (or, waiting, the folder above it) sits on a local file
    // system that reports every change made through it (not NFS, SMB, FUSE and the like, which
    // miss changes made elsewhere).
    bool seesEveryChange() const;

    // Everything queued so far; never blocks.
    Batch drain();

    // Ends the watch and closes the descriptor.
    void close();

    // Tests and benchmarks: treat every file system as one whose events may be incomplete.
    static void setDistrustAllForTesting(bool distrust);

private:
    void forgetWatch();
    void waitFor(const QByteArray& folder);

    int m_descriptor = -1;
    int m_watchDescriptor = -1;
    dev_t m_watchedDevice = 0;
    ino_t m_watchedInode = 0;
    bool m_complete = false;
    int m_waitDescriptor = -1;
    QByteArray m_waitName;  // the next name on the way to the folder
    bool m_waitComplete = false;
};

}  // namespace host
