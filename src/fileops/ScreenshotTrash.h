#pragma once

#include <optional>

#include <QString>
#include <QUrl>

// Moves screenshots to the freedesktop.org Trash, with the "~/.Trash" fallback folder.
namespace ScreenshotTrash {

struct Outcome {
    std::optional<QUrl> url;   // where the file now is, standardised
    QString errorDescription;  // set when url is empty
    explicit operator bool() const { return url.has_value(); }
};

// Fails only towards the caller: a no-such-file error, or the fallback move's error.
Outcome move(const QUrl& url);

// Moves a trashed file back to `originalURL` without overwriting and removes its
// .trashinfo when it came from a freedesktop.org trash. False when nothing was moved.
bool putBack(const QUrl& trashedURL, const QUrl& originalURL);

}  // namespace ScreenshotTrash
