#pragma once

#include <QImage>

// The grey of an opaque picture, pixel for pixel what QImage::convertToFormat gives, at a
// fraction of its cost. Qt converts every pixel through the colour space, some fifty
// instructions a pixel; a screen shows a few thousand colours, so each colour is converted
// once and the pixels are looked up.
namespace OpaqueGray {

// Format_Grayscale8 of an opaque picture; null when memory runs out.
QImage of(const QImage& image);

}  // namespace OpaqueGray
