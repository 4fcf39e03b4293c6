/*
 * Creates picture files for tests, brings a window to the front and compares colours. Both picture
 * writers fill an RGB32 image and save it as PNG into a folder that must already exist; a failed
 * save comes back as an empty URL, which callers have to check.
 */
#include "support/WidgetTestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace widget_testing {

QUrl writePicture(const QString& folder, const QString& name, QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = folder + QLatin1Char('/') + name;
    if (!image.save(path, "PNG")) return {};
    return QUrl::fromLocalFile(path);
}

QUrl writeScreenshot(const QString& folder, const QString& name, const QColor& accent,
                     const QString& text) {
    QImage image(1440, 900, QImage::Format_RGB32);
    image.fill(QColor(236, 240, 244));
    QPainter painter(&image);
    painter.fillRect(QRect(120, 90, 1200, 720), Qt::white);
    painter.fillRect(QRect(120, 90, 1200, 60), accent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRect(180, 220, 1100, 400), Qt::TextWordWrap, text);
    painter.end();
    const QString path = folder + QLatin1Char('/') + name;
    return image.save(path, "PNG") ? QUrl::fromLocalFile(path) : QUrl();
}

bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    // The window system grants activation later, so the wait runs the event loop; false means
    // QTest's timeout passed first.
    return QTest::qWaitForWindowActive(window);
}

bool sameColor(const QColor& a, const QColor& b) {
    // rgba() includes alpha, so equal red, green and blue with different opacity do not match.
    return a.rgba() == b.rgba();
}

}  // namespace widget_testing
