/*
 * Moves a screenshot into a trash and can bring it back. move() tries the freedesktop.org trash
 * first, where an exclusively created .trashinfo file reserves the name before the picture
 * follows. When that fails it logs the reason and turns to ~/.Trash, where no info file is
 * written. Both ways number the name until one is free and leave the last word to a no-replace
 * move. putBack() tells the two kinds apart by the name of the folder the file lies in.
 */
#include "fileops/ScreenshotTrash.h"

#include <cerrno>

#include <QByteArray>
#include <QFile>

#include "core/FileName.h"
#include "core/FileUrl.h"
#include "host/Clock.h"
#include "host/FileSystem.h"
#include "host/PebbloraLog.h"
#include "host/TrashLocations.h"

namespace ScreenshotTrash {
namespace {

Outcome failed(host::Status why) {
    return Outcome{std::move(why), {}};
}

Outcome movedTo(const QString& path) {
    return Outcome{{}, FileUrl::standardized(QUrl::fromLocalFile(path))};
}

// For a volume mounted at "/media/usb", the source "/media/usb/shots/a.png" is recorded as
// "shots/a.png". The slash added to the prefix keeps "/media/usb2/a.png" from matching. Slashes
// stay unencoded in the path, and the date is local time without a zone.
QByteArray trashInfo(const QString& sourcePath, const host::TrashDirectory& trash) {
    QString recorded = sourcePath;
    if (!trash.isHomeTrash()) {
        // Off the home volume the path is relative to the volume's top directory.
        const QString prefix = trash.topDir.endsWith(QLatin1Char('/'))
                                   ? trash.topDir
                                   : trash.topDir + QLatin1Char('/');
        if (recorded.startsWith(prefix)) recorded = recorded.mid(prefix.size());
    }
    const QString date = host::now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return QByteArrayLiteral("[Trash Info]\nPath=") +
           host::nativePath(recorded).toPercentEncoding("/") +
           QByteArrayLiteral("\nDeletionDate=") + date.toLatin1() + '\n';
}

// The freedesktop.org trash: info file first (claiming the name), then the no-replace move.
Outcome moveToSystemTrash(const QString& source) {
    const host::TrashLookup lookup = host::trashDirectoryFor(source);
    if (!lookup) return failed(lookup);
    const host::TrashDirectory& trash = lookup.directory;
    const QString name = FileUrl::lastPathComponent(QUrl::fromLocalFile(source));
    // The text records where the file came from, not its name in the trash, so one copy serves for
    // all the numbers tried below.
    const QByteArray info = trashInfo(source, trash);

    for (int n = 1;; ++n) {
        const QString candidate = FileName::numbered(name, n);
        const QString infoPath =
            trash.infoPath() + QLatin1Char('/') + candidate + QStringLiteral(".trashinfo");
        const QString filePath = trash.filesPath() + QLatin1Char('/') + candidate;
        const host::Status created = host::createExclusiveFile(infoPath, info);
        // Another file's info holds this name. It is left alone and the next number is tried.
        if (created.error == EEXIST) continue;
        if (!created)
            return failed({created.error, QStringLiteral("cannot write ") + infoPath +
                                              QStringLiteral(": ") + created.message});
        // The files folder can hold an entry that has no info file. The claim just made is
        // withdrawn before going on, or it would describe somebody else's file.
        if (host::exists(filePath)) {
            QFile::remove(infoPath);
            continue;
        }
        const host::Status moved = host::moveItem(source, filePath);
        if (moved) return movedTo(filePath);
        // Withdrawn on every failed move, before the choice between retry and error, so that no
        // info file stays behind without its picture.
        QFile::remove(infoPath);
        // Taken between the check and the move: try the next name.
        if (moved.error == EEXIST && host::exists(source)) continue;
        return failed(moved);
    }
}

QString uniqueTrashPath(const QString& source) {
    const QString folder = host::homeDirectory() + QStringLiteral("/.Trash");
    // Normally there; a failure shows in the move. Private, like the trash it stands in for.
    (void)host::createPrivateDirectory(folder);
    const QString name = FileUrl::lastPathComponent(QUrl::fromLocalFile(source));
    for (int n = 1;; ++n) {
        const QString candidate = folder + QLatin1Char('/') + FileName::numbered(name, n);
        if (!host::exists(candidate)) return candidate;
    }
}

}  // namespace

Outcome move(const QUrl& url) {
    const QString source = FileUrl::standardized(url).toLocalFile();
    // A missing source ends here with ENOENT, before either trash is touched or a log line
    // written.
    if (!host::exists(source)) return failed(host::Status::failure(ENOENT));

    Outcome system = moveToSystemTrash(source);
    if (system) return system;
    host::PebbloraLog::write(QStringLiteral("system trash failed ") +
                             host::PebbloraLog::printablePath(source) + QStringLiteral(": ") +
                             system.message);

    for (;;) {
        // Asked for again in each round, since the name found free last time may be the one that
        // was just taken.
        const QString destination = uniqueTrashPath(source);
        const host::Status moved = host::moveItem(source, destination);
        if (moved) {
            host::PebbloraLog::write(
                QStringLiteral("fallback trash moved ") + host::PebbloraLog::printablePath(source) +
                QStringLiteral(" to ") + host::PebbloraLog::printablePath(destination));
            return movedTo(destination);
        }
        // Another file took the name meanwhile: never replace it, take the next one.
        if (moved.error == EEXIST && host::exists(source) && host::exists(destination)) continue;
        return failed(moved);
    }
}

bool putBack(const QUrl& trashedURL, const QUrl& originalURL) {
    const QUrl trashed = FileUrl::standardized(trashedURL);
    const QString trashedPath = trashed.toLocalFile();
    const QString originalPath = FileUrl::standardized(originalURL).toLocalFile();
    if (!host::exists(trashedPath) || host::exists(originalPath)) return false;
    if (!host::moveItem(trashedPath, originalPath)) return false;

    // Only a file that sat in a trash's files/ folder has an info file beside it.
    const QUrl filesFolder = FileUrl::deletingLastPathComponent(trashed);
    if (FileUrl::lastPathComponent(filesFolder) == QLatin1String("files")) {
        // For "/t/files/a.png" this gives "/t/info/a.png.trashinfo".
        const QString infoPath = FileUrl::deletingLastPathComponent(filesFolder).toLocalFile() +
                                 QStringLiteral("/info/") + FileUrl::lastPathComponent(trashed) +
                                 QStringLiteral(".trashinfo");
        // The result is not looked at: the picture is already back, and a leftover info file does
        // not turn that into a failure.
        QFile::remove(infoPath);
    }
    return true;
}

}  // namespace ScreenshotTrash
