#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// Pictures of text drawn at test time with DejaVu Sans, for the real recognizer.
namespace rendered_pictures {

// Black lines of text on white (or on transparent), one below the other.
QImage textPicture(const QStringList& lines, QSize size = QSize(900, 260), int pixelSize = 40,
                   bool transparent = false);

// A window-like screen: blocks of text lines at given places, on one background.
struct TextBlock {
    QPoint at;  // top left of the first line
    QStringList lines;
    int pixelSize = 16;
    bool bold = false;
    int lineHeight = 0;  // 0: one and a half times the pixel size
};
struct Screen {
    QSize size{1920, 1080};
    QColor background{250, 250, 250};
    QColor text{30, 30, 30};
    QList<QRect> panels;  // tinted areas (title bar, sidebar) behind the text
    QColor panel{232, 232, 236};
    QList<TextBlock> blocks;
    QList<QRect> icons;  // an error icon in each: a red disc with a white mark
};
QImage screenPicture(const Screen& screen);

// Sentences of ordinary office words, the same for the same seed.
QStringList bodyLines(int count, quint32 seed, int wordsPerLine = 10);

// Writes the picture in the given format ("png", "jpg", "tiff", "heic"); false on failure.
bool save(const QImage& picture, const QString& path, const QString& format);

// Whether this machine's libheif can write HEIC.
bool canWriteHeic();

}  // namespace rendered_pictures
