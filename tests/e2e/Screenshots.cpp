/*
 * Draws text lines into a picture, encodes it as PNG in memory and puts the bytes into a folder
 * through a rename. The image overload of dropScreenshot relies on pngFile and then on the byte
 * overload, so both take the same way in. takeInventoryName builds on that: it drops the inventory
 * picture, polls the listing for a new name and clears the file away.
 */
#include "Screenshots.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>

#include "support/TestSupport.h"

namespace e2e {

QImage renderScreenshot(const QStringList& lines, int pixelSize) {
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    p.setFont(font);
    // The baseline of line n, counted from 0, is 120 + 70n: the ninth line sits at 680, a tenth at
    // 750 would fall below the picture.
    int y = 120;
    for (const QString& line : lines) {
        p.drawText(80, y, line);
        y += 70;
    }
    return image;
}

bool dropScreenshot(const QString& folder, const QString& name, const QByteArray& file) {
    // Being in the same folder, the finished file appears under its real name in one step;
    // QDir::Files without QDir::Hidden keeps pictures() from listing it earlier.
    const QString hidden = folder + QStringLiteral("/.incoming-") + name;
    return testing_support::writeFile(hidden, file) &&
           QFile::rename(hidden, folder + QLatin1Char('/') + name);
}

bool dropScreenshot(const QString& folder, const QString& name, const QImage& image) {
    const QByteArray png = pngFile(image);
    // pngFile returns no bytes when encoding fails, and then nothing is dropped.
    return !png.isEmpty() && dropScreenshot(folder, name, png);
}

QByteArray pngFile(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}

QStringList pictures(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

QImage inventoryScreenshot() {
    return renderScreenshot({QStringLiteral("Kestrel Harbour Inventory"),
                             QStringLiteral("Pallets counted at the north quay")});
}

QString takeInventoryName(const QString& folder, const QString& name) {
    if (!dropScreenshot(folder, name, inventoryScreenshot())) return {};
    QString named;
    testing_support::waitUntil(
        [&] {
            // The match is case-sensitive, and the last matching name in sorted order wins.
            for (const QString& picture : pictures(folder))
                if (picture.contains(QStringLiteral("kestrel"))) named = picture;
            return !named.isEmpty();
        },
        std::chrono::seconds(30));
    if (!named.isEmpty()) QFile::remove(folder + QLatin1Char('/') + named);
    return named;
}

}  // namespace e2e
