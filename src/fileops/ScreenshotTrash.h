#pragma once

#include <QUrl>

#include "host/Status.h"

// Moves screenshots to the freedesktop.org Trash, with the "~/.Trash" fallback folder.
namespace ScreenshotTrash {

// Where the file went, or why it is still where it was.
struct [[nodiscard]] Outcome : host::Status {
    QUrl url;  // where the file now is, standardised; empty on failure
};

// Fails only towards the caller: a no-such-file error, or the fallback move's error.
Outcome move(const QUrl& url);

// Moves a trashed file back to `originalURL` without overwriting and removes its
// .trashinfo when it came from a freedesktop.org trash. False when nothing was moved.
bool putBack(const QUrl& trashedURL, const QUrl& originalURL);

}  // namespace ScreenshotTrash
