/*
 * Holds a fill colour, a corner radius and a border, and paints them as one rounded rectangle.
 * Each setter stores its value and calls update(), so several changes in a row are painted
 * together once control is back in the event loop. The drawing sits in a static function that
 * takes all it needs as arguments, so other widgets can draw the same background.
 */
#include "style/PaletteView.h"

#include <QPainter>
#include <QPainterPath>

#include "style/PebbloraPalette.h"

PaletteView::PaletteView(QWidget* parent)
    : QWidget(parent), m_fillColor(PebbloraPalette::window()) {}

QColor PaletteView::fillColor() const {
    return m_fillColor;
}

void PaletteView::setFillColor(const QColor& color) {
    m_fillColor = color;
    update();
}

qreal PaletteView::cornerRadius() const {
    return m_cornerRadius;
}

void PaletteView::setCornerRadius(qreal radius) {
    m_cornerRadius = radius;
    update();
}

qreal PaletteView::borderWidth() const {
    return m_borderWidth;
}

void PaletteView::setBorderWidth(qreal width) {
    m_borderWidth = width;
    update();
}

QColor PaletteView::borderColor() const {
    return m_borderColor;
}

void PaletteView::setBorderColor(const QColor& color) {
    m_borderColor = color;
    update();
}

void PaletteView::paintRoundedBackground(QPainter& painter, const QRect& rect, const QColor& fill,
                                         qreal cornerRadius, qreal borderWidth,
                                         const QColor& borderColor) {
    // The painter is not saved or restored: the caller gets it back with antialiasing on and,
    // after a border, with the border's pen.
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is drawn inside the bounds, as a layer border is.
    const qreal inset = borderWidth / 2;
    QPainterPath path;
    // A pen straddles its path, so the path moves in by half the width: a border of 1 insets by
    // 0.5 and covers just the outermost pixel.
    path.addRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), cornerRadius,
                        cornerRadius);
    painter.fillPath(path, fill);
    if (borderWidth > 0 && borderColor.alpha() > 0) {
        painter.setPen(QPen(borderColor, borderWidth));
        painter.drawPath(path);
    }
}

void PaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedBackground(painter, rect(), m_fillColor, m_cornerRadius, m_borderWidth,
                           m_borderColor);
}
