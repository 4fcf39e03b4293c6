#include "naming/ReadingBands.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// A window of a file manager: a side pane with its border, and lines of text on the right,
// each line's ink kept.
struct Window {
    QImage gray;
    QList<QRect> lines;
};

Window window(QSize size, int pixelSize, int lineStep) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    Window w;
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 240, size.height()), QColor(236, 236, 240));
    painter.fillRect(QRect(240, 0, 1, size.height()), QColor(180, 180, 186));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QFontMetrics metrics(font);
    for (int y = 20 + metrics.ascent(); y + metrics.descent() < size.height(); y += lineStep) {
        const QString text = QStringLiteral("Harbour pilot lanterns, tide tables and jetty log");
        painter.drawText(280, y, text);
        w.lines.append(metrics.tightBoundingRect(text).translated(280, y));
    }
    painter.end();
    w.gray = picture.convertToFormat(QImage::Format_Grayscale8);
    return w;
}

bool cutsALine(const Window& w, int cut) {
    for (const QRect& line : w.lines)
        if (line.top() <= cut && cut <= line.bottom()) return true;
    return false;
}

}  // namespace

// A tall window is cut once, in its middle third, through a gap between lines that only the
// side pane's border crosses; never through a line, whatever the size of its letters.
TEST(ReadingBands, ATallWindowIsCutBetweenLinesOnly) {
    for (const int pixelSize : {11, 16, 40, 72}) {
        const Window w = window(QSize(1400, 1500), pixelSize, pixelSize * 2);
        const QList<QRect> parts = ReadingBands::parts(w.gray);
        ASSERT_EQ(parts.size(), 2) << pixelSize;
        const int cut = parts[1].top();
        EXPECT_EQ(parts[0], QRect(0, 0, 1400, cut));
        EXPECT_EQ(parts[1].bottom(), 1499);
        EXPECT_GE(cut, 500) << pixelSize;
        EXPECT_LT(cut, 1000) << pixelSize;
        EXPECT_FALSE(cutsALine(w, cut)) << pixelSize << " at " << cut;
        EXPECT_FALSE(cutsALine(w, cut - 1)) << pixelSize << " at " << cut;
    }
}

// Read whole: a picture of a screen's height or less, and a tall one with no gap in its
// middle third (lines too close, or a photograph there).
TEST(ReadingBands, NoGapNoCut) {
    const Window low = window(QSize(1400, 900), 16, 32);
    EXPECT_EQ(ReadingBands::parts(low.gray), QList<QRect>{low.gray.rect()});

    const Window dense = window(QSize(1400, 1500), 16, 14);
    EXPECT_EQ(ReadingBands::parts(dense.gray), QList<QRect>{dense.gray.rect()});

    Window photo = window(QSize(1400, 1500), 16, 40);
    QRandomGenerator noise(7);
    for (int y = 480; y < 1020; ++y) {
        uchar* row = photo.gray.scanLine(y);
        for (int x = 600; x < 1000; ++x) row[x] = static_cast<uchar>(noise.bounded(256));
    }
    EXPECT_EQ(ReadingBands::parts(photo.gray), QList<QRect>{photo.gray.rect()});
}
