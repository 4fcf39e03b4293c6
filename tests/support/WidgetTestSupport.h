#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>

class QWidget;

namespace widget_testing {

// Widget-test helpers shared by the windows' suites.

// Writes a real PNG of the given size; returns its file URL.
QUrl writePicture(const QString& folder, const QString& name, QSize size = QSize(320, 200),
                  QColor color = QColor(40, 120, 200));

// A PNG that looks like a screenshot: a 1440x900 window with a title bar in `accent` and
// `text`; returns its file URL.
QUrl writeScreenshot(const QString& folder, const QString& name, const QColor& accent,
                     const QString& text);

// Shows `window` and makes it the active window, so its widgets can take keyboard focus.
bool showActive(QWidget* window);

// Colours compare by their 8-bit components: the palette is given in fractions.
bool sameColor(const QColor& a, const QColor& b);

}  // namespace widget_testing
