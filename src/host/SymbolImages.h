#pragma once

#include <QIcon>
#include <QString>

namespace host {

// The project's own icon for a symbol name such as "trash" or "doc.on.doc";
// a null icon for a name we do not draw.
QIcon symbolImage(const QString& name);

// The symbol as the status icon shows it on a panel of any colour: its dark strokes inside a
// light ring (swaybar and dark Plasma panels are black or nearly; light panels hide the ring).
QIcon statusSymbolImage(const QString& name);

// The application icon (also the tray icon's fallback).
QIcon applicationIcon();

}  // namespace host
