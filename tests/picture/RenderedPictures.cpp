/*
 * Draws pictures of text and window-like screens in memory and writes them to disk, so that tests
 * have input with known content. Both drawing functions share one font lookup and place text by
 * its baseline, stepping down by a fixed line height. Generated filler sentences can serve as
 * their lines. Saving sends HEIC to libheif and leaves other formats to Qt. Without an HEVC
 * encoder a HEIC save returns false, so callers can ask for one first and skip.
 */
#include "RenderedPictures.h"

#include <libheif/heif.h>

#include <cstring>
#include <iterator>
#include <memory>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>

namespace rendered_pictures {
namespace {

// The font file is registered on the first call and the name is kept for later ones. If loading
// fails, the id is -1 and the family list is empty, so the plain name is left for Qt to match.
QString dejaVuFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

bool saveHeic(const QImage& picture, const QString& path) {
    // The libheif image below is interleaved RGB, so each pixel must be three packed bytes. Any
    // alpha is lost here.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        &heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)
            .code != heif_error_Ok)
        return false;
    // Owned from here on, so each later return releases it. Being declared after the context, it
    // is released before it.
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder,
                                                                           &heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 90);

    heif_image* rawImage = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &rawImage)
            .code != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, &heif_image_release);
    heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Rows are copied one at a time because the two sides may pad them differently. Qt aligns rows
    // to 4 bytes: 641 pixels are 1923 bytes of colour in a row of 1924.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 3);

    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr)
            .code != heif_error_Ok)
        return false;
    return heif_context_write_to_file(context.get(), QFile::encodeName(path).constData()).code ==
           heif_error_Ok;
}

}  // namespace

QImage textPicture(const QStringList& lines, QSize size, int pixelSize, bool transparent) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&picture);
    QFont font(dejaVuFamily());
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int lineHeight = pixelSize * 3 / 2;
    // drawText takes a baseline, not a top edge. At pixel size 40 the baselines are 60, 120, 180
    // and 240, so four lines fit the default height of 260.
    int y = pixelSize + pixelSize / 2;
    for (const QString& line : lines) {
        painter.drawText(pixelSize, y, line);
        y += lineHeight;
    }
    painter.end();
    return transparent ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

QImage screenPicture(const Screen& screen) {
    QImage picture(screen.size, QImage::Format_RGB32);
    picture.fill(screen.background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const QRect& panel : screen.panels) painter.fillRect(panel, screen.panel);
    painter.setPen(screen.text);
    for (const TextBlock& block : screen.blocks) {
        QFont font(dejaVuFamily());
        font.setPixelSize(block.pixelSize);
        font.setBold(block.bold);
        painter.setFont(font);
        const int lineHeight = block.lineHeight > 0 ? block.lineHeight : block.pixelSize * 3 / 2;
        // The block's position is its top left, so the first baseline lies one pixel size below
        // it.
        int y = block.at.y() + block.pixelSize;
        for (const QString& line : block.lines) {
            painter.drawText(block.at.x(), y, line);
            y += lineHeight;
        }
    }
    // Switched on only now, so the panels above keep hard edges while the discs get smooth ones.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRect& icon : screen.icons) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 40, 40));
        painter.drawEllipse(icon);
        painter.setPen(QPen(Qt::white, 3));
        // For an icon at 0,0 of 32 by 32, the centre x is 15, the stroke runs from y 5 to 22 and
        // the dot sits at 27.
        const int x = icon.center().x();
        painter.drawLine(x, icon.top() + 5, x, icon.bottom() - 9);
        painter.drawPoint(x, icon.bottom() - 4);
    }
    painter.end();
    return picture;
}

QStringList bodyLines(int count, quint32 seed, int wordsPerLine) {
    static const char* const vocabulary[] = {
        "quarterly", "revenue", "report",   "region",   "customer", "invoice",  "balance",
        "forecast",  "budget",  "meeting",  "project",  "schedule", "update",   "status",
        "design",    "review",  "release",  "version",  "server",   "database", "network",
        "account",   "payment", "delivery", "order",    "product",  "market",   "growth",
        "planning",  "summary", "details",  "analysis", "results",  "target",   "monthly",
    };
    QRandomGenerator random(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QStringList words;
        for (int w = 0; w < wordsPerLine; ++w) {
            // The bound is exclusive, so the index stays within the table.
            QString word = QString::fromLatin1(
                vocabulary[random.bounded(static_cast<int>(std::size(vocabulary)))]);
            if (w == 0) word[0] = word[0].toUpper();
            words.append(word);
        }
        lines.append(words.join(QLatin1Char(' ')) + QLatin1Char('.'));
    }
    return lines;
}

bool save(const QImage& picture, const QString& path, const QString& format) {
    if (format == QLatin1String("heic")) return saveHeic(picture, path);
    return picture.save(path, format.toLatin1().constData());
}

bool canWriteHeic() {
    return heif_have_encoder_for_format(heif_compression_HEVC) != 0;
}

}  // namespace rendered_pictures
