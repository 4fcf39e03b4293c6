#pragma once

#include <QString>
#include <QUrl>

// Helpers on file URLs; pure, no file-system access.
namespace FileUrl {

// Without "." and ".." components (lexically).
QUrl standardized(const QUrl& url);
// Two URLs name the same file when their standardised forms are equal.
bool sameFile(const QUrl& a, const QUrl& b);
QString lastPathComponent(const QUrl& url);
// Text after the last "." of the last component, "" when there is none.
QString pathExtension(const QUrl& url);
QUrl deletingLastPathComponent(const QUrl& url);
QUrl appendingPathComponent(const QUrl& folder, const QString& name);
// "~" and "~/..." become the home directory.
QString expandingTilde(const QString& path);

}  // namespace FileUrl
