#pragma once

#include <cstdint>

#include <QList>
#include <QRect>
#include <QSize>

namespace host {

// What one dock keeps for itself along the edges of the whole desktop, in device pixels:
// a width from each edge of the root window and the stretch of that edge it covers, as
// _NET_WM_STRUT_PARTIAL gives them.
struct PanelStrut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0;
    int rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0;
    int bottomStartX = 0, bottomEndX = 0;

    // From the twelve values of _NET_WM_STRUT_PARTIAL.
    static PanelStrut fromPartial(const QList<uint32_t>& values);
    // From the four values of the older _NET_WM_STRUT, which covers whole edges of a
    // desktop of `desktop` size.
    static PanelStrut fromFull(const QList<uint32_t>& values, const QSize& desktop);
};

// The part of `monitor` that the struts leave free, in device pixels. Struts count from the
// edges of the whole desktop (`desktop` is the root window's size), so a dock reaches into a
// monitor only where what it keeps overlaps it.
QRect freeArea(const QRect& monitor, const QSize& desktop, const QList<PanelStrut>& struts);

// The struts of every window the window manager keeps (_NET_CLIENT_LIST), partial or full;
// empty without X11.
QList<PanelStrut> x11PanelStruts();
// The root window's size in device pixels; empty without X11.
QSize x11DesktopSize();

}  // namespace host
