#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Pictures of text drawn at test time with DejaVu Sans, for the real recognizer.
namespace rendered_pictures {

// Black lines of text on white (or on transparent), one below the other.
QImage textPicture(const QStringList& lines, QSize size = QSize(900, 260), int pixelSize = 40,
                   bool transparent = false);

// Writes the picture in the given format ("png", "jpg", "tiff", "heic"); false on failure.
bool save(const QImage& picture, const QString& path, const QString& format);

// Whether this machine's libheif can write HEIC.
bool canWriteHeic();

}  // namespace rendered_pictures
