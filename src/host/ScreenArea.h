#pragma once

#include <QRect>

namespace host {

// One screen in desktop pixels: the whole monitor, and the part of it that windows may
// cover (the monitor less the desktop's panels and docks).
struct ScreenArea {
    QRect geometry;
    QRect workArea;
};

}  // namespace host
