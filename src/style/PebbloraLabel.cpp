/*
 * Extends QLabel with a painted background and with eliding. Background and border values are
 * members, while the text colour lives in the widget's palette, so both QLabel's own painting and
 * the eliding path pick it up. The elide mode governs three things: the minimum width, the text
 * computed for the current width, and who draws that text.
 */
#include "style/PebbloraLabel.h"

#include <algorithm>

#include <QPainter>
#include <QStyle>

#include "style/PaletteView.h"

PebbloraLabel::PebbloraLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Text that happens to contain markup is shown literally instead of being detected as rich
    // text.
    setTextFormat(Qt::PlainText);
}

QColor PebbloraLabel::textColor() const {
    return palette().color(QPalette::WindowText);
}

void PebbloraLabel::setTextColor(const QColor& color) {
    QPalette p = palette();
    // Setting the three groups keeps the colour the same when the window is inactive or the label
    // disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::WindowText, color);
    setPalette(p);
}

QColor PebbloraLabel::backgroundColor() const {
    return m_backgroundColor;
}

void PebbloraLabel::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

qreal PebbloraLabel::cornerRadius() const {
    return m_cornerRadius;
}

void PebbloraLabel::setCornerRadius(qreal radius) {
    m_cornerRadius = radius;
    update();
}

qreal PebbloraLabel::borderWidth() const {
    return m_borderWidth;
}

void PebbloraLabel::setBorderWidth(qreal width) {
    m_borderWidth = width;
    update();
}

QColor PebbloraLabel::borderColor() const {
    return m_borderColor;
}

void PebbloraLabel::setBorderColor(const QColor& color) {
    m_borderColor = color;
    update();
}

Qt::TextElideMode PebbloraLabel::elideMode() const {
    return m_elideMode;
}

void PebbloraLabel::setElideMode(Qt::TextElideMode mode) {
    m_elideMode = mode;
    // The minimum size hint depends on the mode, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString PebbloraLabel::displayedText() const {
    if (m_elideMode == Qt::ElideNone) return text();
    return fontMetrics().elidedText(text(), m_elideMode, contentsRect().width());
}

QSize PebbloraLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    // An eliding label may shrink to a few characters; the layout decides its width.
    if (m_elideMode != Qt::ElideNone)
        size.setWidth(
            std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("M…M"))));
    return size;
}

void PebbloraLabel::paintEvent(QPaintEvent* event) {
    if (m_backgroundColor.alpha() > 0 || (m_borderWidth > 0 && m_borderColor.alpha() > 0)) {
        // This painter must be gone before QLabel::paintEvent opens its own, as a widget takes one
        // painter at a time; the end of the block destroys it.
        QPainter painter(this);
        PaletteView::paintRoundedBackground(painter, rect(), m_backgroundColor, m_cornerRadius,
                                            m_borderWidth, m_borderColor);
    }
    if (m_elideMode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel does not elide, so the text is drawn through the style; visualAlignment mirrors left
    // and right for right-to-left layouts.
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), displayedText(), foregroundRole());
}
