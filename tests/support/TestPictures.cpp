/*
 * Fills an image with random pixels and encodes it in memory.
 */
#include "support/TestPictures.h"

#include <random>

#include <QBuffer>
#include <QImage>

namespace testing_support {

QByteArray noisePicture(const char* format, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed makes the same pixels on every run, so failures can be repeated.
    std::mt19937 random(11);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) return {};
    return bytes;
}

}  // namespace testing_support
