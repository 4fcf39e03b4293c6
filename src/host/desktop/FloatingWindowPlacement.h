#pragma once

#include <QRect>

class QWindow;

namespace host {

// Why a window's frame is being kept.
enum class FrameChange {
    asked,  // the application set the frame itself
    made,   // the compositor moved or mapped the window
};

// On a compositor that places XWayland windows itself (sway): keeps a floating window out of
// the keyboard when it maps, on every workspace, and at `frame`, putting it back there when the
// compositor moved it (sway centres a floating window on every request of its client, even one
// that only resizes it). Call once its native window exists, and again with each new frame and
// after each move the compositor made. Does nothing on desktops that honour the X11 hints.
void keepFloatingAt(QWindow* window, const QRect& frame, FrameChange change);

}  // namespace host
