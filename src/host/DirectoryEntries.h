#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace host {

// Both listings below make the same one pass over the folder.

struct DirectoryEntry {
    QString path;  // absolute: folder + "/" + name
    QString name;
    std::optional<QDateTime> modified;  // content-modification date, when readable
    bool isRegularFile = false;
};

// The folder's direct entries, hidden ones (leading dot) skipped, in the order the file
// system lists them; none when the folder cannot be listed to the end.
std::optional<std::vector<DirectoryEntry>> listDirectory(const QString& folder);

// What one stat tells about a folder entry.
struct EntryStatus {
    // Content modification, milliseconds since the epoch; none when it cannot be read.
    std::optional<qint64> modifiedMsecs;
    qint64 size = 0;
    // The entry can change without any event in its folder: a symlink (its target changes),
    // a file with further hard links elsewhere, or a folder (its own entries change).
    bool changesUnseen = false;
};

using EntryNameFilter = std::function<bool(std::string_view name)>;

// One pass over a folder's direct entries, hidden ones (leading dot) skipped, in the order the
// file system lists them. Only entries whose raw name passes `wanted` are stat'ed and handed to
// `visit`; nothing is allocated per entry. False, with the visits made so far meaningless, when
// the folder cannot be listed to the end.
bool visitEntries(const QByteArray& folder, const EntryNameFilter& wanted,
                  const std::function<void(std::string_view name, const EntryStatus&)>& visit);

// The status of one entry of a folder; none when the entry does not exist (or cannot be seen).
std::optional<EntryStatus> entryStatus(const QByteArray& folder, std::string_view name);

// The first and the last bytes of a folder's file, as one opening found them.
struct FileEnds {
    QByteArray head;
    QByteArray tail;
    qint64 size = 0;
};

// Up to `headBytes` from the start and `tailBytes` from the end of a folder's entry (symlinks
// followed). Opened without blocking; none when it is not a regular file or cannot be read.
std::optional<FileEnds> readEnds(const QByteArray& folder, std::string_view name,
                                 qsizetype headBytes, qsizetype tailBytes);

}  // namespace host
