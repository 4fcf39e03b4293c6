/*
 * Paints a rounded box from a stored fill colour, corner radius and border. The setters store
 * their value and ask for a repaint, which paintEvent() does later from whatever is stored by
 * then.
 */
#include "tray/PaletteView.h"

#include <QPainter>
#include <QPainterPath>

#include "tray/PebbloraPalette.h"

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

void PaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is drawn inside the bounds, as a layer border is.
    const qreal inset = m_borderWidth / 2;
    // Half of a stroke falls on either side of its path, so a border of 1 moves the path in by
    // 0.5.
    const QRectF bounds = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, m_fillColor);
    // Qt draws a pen of width 0 as a one-pixel line, so the width needs its own test.
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.drawPath(path);
    }
}
