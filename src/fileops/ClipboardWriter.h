#pragma once

#include <QUrl>

#include "core/PebbloraSettings.h"

// Puts a screenshot on the clipboard as a picture, a file, or both.
namespace ClipboardWriter {

// True when something was put on the clipboard.
bool copy(const QUrl& url, CopyBehavior behavior);

}  // namespace ClipboardWriter
