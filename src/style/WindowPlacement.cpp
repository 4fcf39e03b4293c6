/*
 * Works out client rectangles centred on a screen area, with the frame counted in, and asks the
 * host for the main screen's area.
 */
#include "style/WindowPlacement.h"

#include <algorithm>

#include "host/desktop/MainScreen.h"

namespace WindowPlacement {

QRect centred(const QSize& size, const QMargins& frame, const QRect& area) {
    const int frameWidth = size.width() + frame.left() + frame.right();
    const int frameHeight = std::min(size.height() + frame.top() + frame.bottom(), area.height());
    // A frame 1200 wide on an area from 0 to 1000 would start at -100; the maximum brings it to 0.
    const int left = std::max(area.left(), area.left() + (area.width() - frameWidth) / 2);
    const int top = area.top() + (area.height() - frameHeight) / 2;
    // At least one pixel, even where the margins alone fill the area.
    const int height = std::max(1, frameHeight - frame.top() - frame.bottom());
    return QRect(left + frame.left(), top + frame.top(), size.width(), height);
}

QRect mainArea() {
    return host::visibleFrame(host::mainScreen());
}

}  // namespace WindowPlacement
