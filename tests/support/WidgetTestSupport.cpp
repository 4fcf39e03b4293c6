#include "support/WidgetTestSupport.h"

#include <QApplication>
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

bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool sameColor(const QColor& a, const QColor& b) {
    return a.rgba() == b.rgba();
}

}  // namespace widget_testing
