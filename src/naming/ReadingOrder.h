#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include "naming/CaptureContext.h"

// One part of a picture to read: a rectangle in picture pixels, less the parts of it that
// hold nothing of the screen's content.
struct ReadingRegion {
    QRect area;
    QList<QRect> blanks;
    // Read as lines running across the whole area, never as columns: a terminal's grid of
    // characters, where aligned fields (`ls -l`) would otherwise read as a column each.
    bool lines = false;
};

// Where on a screenshot the text is read, and in which order. A full-screen capture (the
// size of a screen, or of the whole desktop) is read front window first, then the rest of
// the work area; the desktop's panels outside the work area are never read. A picture of
// any other size (a region, a window) is read whole. A terminal's window is read inside
// its decorations, line by line.
class ReadingOrder final {
public:
    static QList<ReadingRegion> regions(QSize picture, const CaptureContext& context);
    // Whether the picture is a full-screen capture with the front window on it.
    static bool showsFrontWindow(QSize picture, const CaptureContext& context);
};
