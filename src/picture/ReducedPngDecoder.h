#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

// Decodes a PNG row by row at 8 bits per channel, averaging `factor` x `factor` blocks as it
// goes, so that no more than the reduced picture is ever held in memory: for the PNGs whose
// full decode would be too big (16-bit, beyond a screen's size).
namespace ReducedPngDecoder {

struct Header {
    QSize size;
    int bitDepth = 0;
    bool interlaced = false;  // Adam7 needs the whole picture at once: not decoded here
};

// The header from the file's first 33 bytes; none when they are not a PNG's.
std::optional<Header> header(const QByteArray& start);

// The picture reduced by `factor` (each side rounded up), as Grayscale8 with transparency
// laid on white when `grey`, else as RGB32 or ARGB32_Premultiplied. Reads `png` from its
// current position; null when the file does not decode or memory runs out.
QImage decode(QIODevice& png, int factor, bool grey);

}  // namespace ReducedPngDecoder
