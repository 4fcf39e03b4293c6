#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace WindowPlacement {

// Where a window that wants `size` goes, as its client rectangle: its frame (the client
// plus `frame`) centred on `area`, and the client made lower where the area is lower, so
// that the whole frame, title bar included, stays on the area. The width is kept; a frame
// wider than the area starts at its left edge.
QRect centred(const QSize& size, const QMargins& frame, const QRect& area);

// The visible frame of the screen the user works on; empty without screens.
QRect mainArea();

}  // namespace WindowPlacement
