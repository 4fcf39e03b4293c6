#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "host/Status.h"

class QFile;

namespace host {

// The path as the system calls take it; empty, which every call refuses, when the path holds a
// NUL: the call would act on the shorter path before it. Characters that stand for raw bytes
// (see decodeName) become those bytes again.
QByteArray nativePath(const QString& path);

// A name from the system as a string that nativePath() turns back into the very same bytes:
// UTF-8 is decoded, and each byte that is not part of it becomes one character of
// U+F780..U+F7FF, so that a file whose name is not UTF-8 can still be opened and renamed.
QString decodeName(const QByteArray& name);

// Whether the character stands for one raw byte of a name (decodeName).
bool isRawByte(QChar c);

// Opens the file read-only without ever waiting: a FIFO, a device or a link swapped for one
// after a check is refused, because the check is made on what was opened. False, and `file`
// left closed, unless a regular file is open.
bool openRegularFile(QFile& file, const QString& path);

// True when anything (file, folder, even a dangling link) exists at the path.
bool exists(const QString& path);

// A file's content-modification date; none when it cannot be read.
std::optional<QDateTime> modificationDate(const QString& path);

// What tells whether a file changed: its size and content-modification time.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNsecs = 0;
    bool operator==(const FileStamp&) const = default;
};
// None when nothing can be read at the path.
std::optional<FileStamp> fileStamp(const QString& path);

// Moves an item; fails when the destination exists (EEXIST) or the source is missing. Never
// overwrites, across file systems too (copy, sync, no-replace rename, then remove).
Status moveItem(const QString& from, const QString& to);

// Creates the folder and any missing parents; false when it cannot.
[[nodiscard]] bool createDirectories(const QString& path);

// Creates the folder, mode 0700, with any missing parents; true when a folder is there.
[[nodiscard]] bool createPrivateDirectory(const QString& path);

// Makes the folder (0700) when missing, its parent existing, then checks what is there without
// following a link: a real folder owned by the current user. One of ours that others may enter
// is closed to them (0700).
Status ensurePrivateDirectory(const QString& path);

QString homeDirectory();

// True when the path is a folder, or a link to one.
bool isDirectory(const QString& path);

}  // namespace host
