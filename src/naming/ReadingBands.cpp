#include "naming/ReadingBands.h"

#include <cstring>

namespace {

// Shorter pictures are read whole, as they always were.
constexpr int kTallestWhole = 900;
// An edge this far up and down unchanged is a border, not a glyph: no letter of a screen's
// text is this tall in one stroke.
constexpr int kBorderReach = 24;

// Whether row y is background and long vertical edges only: no glyph starts, ends or
// crosses it.
bool isGap(const QImage& gray, int y) {
    if (y - kBorderReach < 0 || y + kBorderReach >= gray.height()) return false;
    const int width = gray.width();
    const uchar* row = gray.constScanLine(y);
    if (std::memcmp(row, gray.constScanLine(y - 1), static_cast<size_t>(width)) != 0 ||
        std::memcmp(row, gray.constScanLine(y + 1), static_cast<size_t>(width)) != 0)
        return false;
    for (int x = 1; x < width; ++x) {
        if (row[x] == row[x - 1]) continue;
        for (int k = -kBorderReach; k <= kBorderReach; ++k) {
            const uchar* other = gray.constScanLine(y + k);
            if (other[x] != row[x] || other[x - 1] != row[x - 1]) return false;
        }
    }
    return true;
}

}  // namespace

namespace ReadingBands {

QList<QRect> parts(const QImage& gray) {
    const QRect whole = gray.rect();
    if (gray.format() != QImage::Format_Grayscale8 || gray.height() <= kTallestWhole)
        return {whole};
    const int from = gray.height() / 3, to = gray.height() * 2 / 3;
    for (int y = from; y < to; ++y) {
        if (!isGap(gray, y)) continue;
        // The middle of the gap, so that neither band ends at a glyph's edge.
        int end = y;
        while (end + 1 < gray.height() && isGap(gray, end + 1)) ++end;
        const int cut = (y + end + 1) / 2;
        return {QRect(0, 0, gray.width(), cut), QRect(0, cut, gray.width(), gray.height() - cut)};
    }
    return {whole};
}

}  // namespace ReadingBands
