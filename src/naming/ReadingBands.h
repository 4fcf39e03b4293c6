#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// A tall picture read in two bands, top first: the layout of a whole window costs with its
// size, and the words a name needs are near its top. The cut runs where no glyph is: through
// a gap that only background and long vertical edges (pane borders, scroll bars) cross.
namespace ReadingBands {

// The parts of a Grayscale8 picture to read one after the other: the whole picture, or its
// two bands when it is taller than a screen's usual height and has such a gap in its middle
// third.
QList<QRect> parts(const QImage& gray);

}  // namespace ReadingBands
