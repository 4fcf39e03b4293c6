#include "host/SymbolImages.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace host {

QIcon symbolImage(const QString& name) {
    const QString path = QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
    // Names come from our own code, but keep them from reaching outside the symbol folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !QFile::exists(path)) return {};
    return QIcon(path);
}

QIcon statusSymbolImage(const QString& name) {
    if (symbolImage(name).isNull()) return {};
    QSvgRenderer renderer(QStringLiteral(":/symbols/") + name + QStringLiteral(".svg"));
    if (!renderer.isValid()) return {};
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        // A ring of light around the dark strokes: they read on a dark panel, the ring
        // disappears on a light one.
        const int ring = size >= 32 ? 2 : 1;
        QImage glyph(size, size, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        {
            QPainter painter(&glyph);
            renderer.render(&painter, QRectF(ring, ring, size - 2 * ring, size - 2 * ring));
        }
        QImage halo = glyph;
        {
            QPainter painter(&halo);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(halo.rect(), QColor(255, 255, 255, 235));
        }
        QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        {
            QPainter painter(&out);
            for (int dx = -ring; dx <= ring; ++dx)
                for (int dy = -ring; dy <= ring; ++dy)
                    if (dx != 0 || dy != 0) painter.drawImage(dx, dy, halo);
            painter.drawImage(0, 0, glyph);
        }
        icon.addPixmap(QPixmap::fromImage(out));
    }
    return icon;
}

QIcon applicationIcon() { return QIcon(QStringLiteral(":/pebblora.svg")); }

}  // namespace host
