#pragma once

#include <chrono>

#include <QImage>
#include <QString>

// Reads screenshot files (PNG, JPEG, TIFF and what else Qt reads; HEIC through libheif):
// as 8-bit grey pictures for text recognition, or in colour for thumbnails and the clipboard.
namespace PictureLoader {

// Larger pictures are refused instead of decoded: 50 million pixels covers an 8K screen
// and keeps one picture near 200 MB while it is decoded.
inline constexpr qint64 kMaxPixels = 50'000'000;

// No reader of a screenshot needs more than the largest screen in common use, an 8K display:
// a larger picture is decoded reduced below this many pixels where its format can be read
// reduced (PNG, JPEG), and refused where it cannot (HEIC, TIFF, ...).
inline constexpr qint64 kMaxDecodedPixels = 7680LL * 4320;

// The most one decode at full size may take: an 8K picture at 32 bits a pixel. A PNG that
// would need more (16 bits a channel) is decoded to 8 bits; other pictures are refused.
inline constexpr qint64 kMaxDecodedBytes = kMaxDecodedPixels * 4;

// The resolution given to a picture whose file states none (or none credible): what screens
// and Qt commonly assume.
inline constexpr int kDefaultDpi = 96;

enum class Status {
    complete,    // decoded, the file is whole
    incomplete,  // not (yet) a whole picture: may still be being written
    refused,     // will not become one: gone, not a file, too large, corrupt despite its end
};

struct Picture {
    Status status = Status::incomplete;
    QImage image;  // null unless complete; carries the file's stated resolution or kDefaultDpi
};

// What to decode into.
struct Request {
    // Grey (Format_Grayscale8, transparency laid on white) for recognition, else the
    // picture's own colours, turned upright by its orientation tag.
    bool colour = false;
    // Decoded at no more than this size, aspect kept; an empty size reads the full size.
    QSize maxSize;
};

// One attempt, now.
Picture load(const QString& path, const Request& request = {});

// Attempts again whenever the file changes, until it is complete or `wait` has passed.
// A null picture when it never became complete.
QImage loadWhenComplete(const QString& path, std::chrono::milliseconds wait,
                        const Request& request = {});

// Grey version of any picture, transparent parts on white; null when memory runs out.
QImage toGrayscale(const QImage& image);

}  // namespace PictureLoader
