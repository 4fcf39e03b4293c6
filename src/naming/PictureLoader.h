#pragma once

#include <chrono>

#include <QImage>
#include <QString>

// Reads screenshot files (PNG, JPEG, TIFF and what else Qt reads; HEIC through libheif)
// as 8-bit grey pictures for text recognition.
namespace PictureLoader {

// Larger pictures are refused instead of decoded: 50 million pixels covers an 8K screen
// and keeps one picture near 200 MB while it is decoded.
inline constexpr qint64 maxPixels = 50'000'000;

enum class Status {
    Complete,    // decoded, the file is whole
    Incomplete,  // not (yet) a whole picture: may still be being written
    Refused,     // will not become one: gone, not a file, too large, corrupt despite its end
};

struct Picture {
    Status status = Status::Incomplete;
    QImage image;  // Format_Grayscale8, transparency laid on white; null unless Complete
};

// One attempt, now.
Picture load(const QString& path);

// Attempts again whenever the file changes, until it is complete or `wait` has passed.
// A null picture when it never became complete.
QImage loadWhenComplete(const QString& path, std::chrono::milliseconds wait);

// Grey version of any picture, transparent parts on white; null when memory runs out.
QImage toGrayscale(const QImage& image);

}  // namespace PictureLoader
