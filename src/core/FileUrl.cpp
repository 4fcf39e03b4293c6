/*
 * Takes file URLs apart and puts them together through their local paths, as plain text. Trailing
 * slashes are ignored when a component is taken or removed, so "/a/b/" and "/a/b" give the same
 * answer.
 */
#include "core/FileUrl.h"

#include <QDir>

#include "core/FileName.h"
#include "host/FileSystem.h"

namespace FileUrl {

QUrl standardized(const QUrl& url) {
    if (!url.isLocalFile()) return url;
    QString path = QDir::cleanPath(url.toLocalFile());
    return QUrl::fromLocalFile(path);
}

bool sameFile(const QUrl& a, const QUrl& b) {
    // Compares text only: a symbolic link and its target count as different files.
    return standardized(a) == standardized(b);
}

QString lastPathComponent(const QUrl& url) {
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString pathExtension(const QUrl& url) {
    return FileName::split(lastPathComponent(url)).extension;
}

QUrl deletingLastPathComponent(const QUrl& url) {
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a", "/" and a path without a slash all end at the root.
    if (slash <= 0) return QUrl::fromLocalFile(QStringLiteral("/"));
    return QUrl::fromLocalFile(path.left(slash));
}

QUrl appendingPathComponent(const QUrl& folder, const QString& name) {
    QString path = folder.toLocalFile();
    // The root already ends in a slash, and a second one would give "//name".
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return QUrl::fromLocalFile(path + name);
}

QString expandingTilde(const QString& path) {
    if (path == QLatin1String("~")) return host::homeDirectory();
    // mid(1) keeps the slash; "~name/x" matches neither test and stays as it is.
    if (path.startsWith(QLatin1String("~/"))) return host::homeDirectory() + path.mid(1);
    return path;
}

}  // namespace FileUrl
