#pragma once

#include <QIcon>
#include <QString>

namespace host {

// The project's own icon for a symbol name such as "trash" or "doc.on.doc";
// a null icon for a name we do not draw.
QIcon symbolImage(const QString& name);

// The application icon (also the tray icon's fallback).
QIcon applicationIcon();

}  // namespace host
