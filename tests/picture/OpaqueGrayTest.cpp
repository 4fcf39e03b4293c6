/*
 * Compares OpaqueGray::of with Qt's own conversion to 8-bit grey, byte by byte, for a screen-like
 * picture and for random colours, each in four colour spaces. The resolution has to survive the
 * conversion too.
 */
#include "picture/OpaqueGray.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QColorSpace>
#include <QPainter>
#include <QRandomGenerator>

#include "RenderedPictures.h"

namespace {

// An antialiased screen of text and icons, a few thousand colours.
QImage screen() {
    rendered_pictures::Screen screen;
    screen.size = QSize(640, 360);
    screen.panels = {QRect(0, 0, 640, 30), QRect(0, 30, 120, 330)};
    screen.blocks = {{QPoint(140, 50), rendered_pictures::bodyLines(12, 4, 6), 15}};
    screen.icons = {QRect(10, 40, 40, 40)};
    return rendered_pictures::screenPicture(screen);
}

// Every pixel another colour: more than a table of colours holds.
QImage noise() {
    // 120,000 pixels from a fixed seed, so a failing row can be reproduced. The bound is
    // exclusive: colours run up to 0xffffff, with the alpha byte always 0xff.
    QImage image(400, 300, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xff000000u | random.bounded(0x1000000u));
    return image;
}

TEST(OpaqueGray, EveryPixelIsQtsGreyInEveryColourSpace) {
    // The first entry is an invalid colour space, which stands for a picture that carries none.
    const QList<QColorSpace> spaces{QColorSpace(), QColorSpace(QColorSpace::SRgb),
                                    QColorSpace(QColorSpace::DisplayP3),
                                    QColorSpace(QColorSpace::Primaries::SRgb, 1.8f)};
    for (QImage picture : {screen(), noise()}) {
        // Different values for X and Y, so that swapping them would be noticed.
        picture.setDotsPerMeterX(5000);
        picture.setDotsPerMeterY(4000);
        for (const QColorSpace& space : spaces) {
            // Only relabels the pixels, without converting them, so the expected grey has to be
            // computed anew for each space.
            picture.setColorSpace(space);
            const QImage expected = picture.convertToFormat(QImage::Format_Grayscale8);
            const QImage gray = OpaqueGray::of(picture);
            ASSERT_EQ(gray.format(), QImage::Format_Grayscale8);
            ASSERT_EQ(gray.size(), expected.size());
            // Row by row and only over the width, since scan lines may end in padding that is not
            // part of the picture.
            for (int y = 0; y < gray.height(); ++y)
                ASSERT_EQ(std::memcmp(gray.constScanLine(y), expected.constScanLine(y),
                                      static_cast<size_t>(gray.width())),
                          0)
                    << "row " << y << " in " << space.description().toStdString();
            EXPECT_EQ(gray.dotsPerMeterX(), 5000);
            EXPECT_EQ(gray.dotsPerMeterY(), 4000);
        }
    }
}

}  // namespace
