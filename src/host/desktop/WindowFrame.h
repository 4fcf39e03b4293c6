#pragma once

#include <QMargins>

class QWindow;

namespace host {

// What the window manager's frame adds around `window`, in the window's logical pixels:
// Qt's own figure once the window is on screen; before it is first shown, on X11, the
// window manager's estimate (_NET_REQUEST_FRAME_EXTENTS), waited for a moment. Zero where
// nothing tells.
QMargins frameMargins(QWindow* window);

}  // namespace host
