#pragma once

#include <QByteArray>
#include <QString>

#include "host/Status.h"

namespace host {

// A freedesktop.org trash directory, holding files/ and info/, ready for use.
struct TrashDirectory {
    QString path;    // the trash directory itself
    QString topDir;  // the volume's top directory; empty for the home trash
    bool isHomeTrash() const { return topDir.isEmpty(); }
    QString filesPath() const { return path + QStringLiteral("/files"); }
    QString infoPath() const { return path + QStringLiteral("/info"); }
};

// The trash directory found, or why none can be used.
struct [[nodiscard]] TrashLookup : Status {
    TrashDirectory directory;
};

// "$XDG_DATA_HOME/Trash", or "~/.local/share/Trash" when that variable is unset or relative.
QString homeTrashPath();

// The trash directory for the item at `path`, created when missing: the home trash for items
// on the home trash's file system, else "$topdir/.Trash/$uid" when ".Trash" is a sticky real
// directory, else "$topdir/.Trash-$uid". Trash directories made here are mode 0700; one that
// is a symbolic link, not a directory or owned by another user is refused.
TrashLookup trashDirectoryFor(const QString& path);

// Creates the file only if nothing exists at `path` (a link is never followed), mode 0600,
// writes `contents` and syncs. Fails with EEXIST when the name is taken.
Status createExclusiveFile(const QString& path, const QByteArray& contents);

}  // namespace host
