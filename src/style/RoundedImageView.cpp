/*
 * Draws an image scaled to fit and centred in the widget; the setters store a value and schedule a
 * repaint.
 */
#include "style/RoundedImageView.h"

#include <QPainter>
#include <QPainterPath>

RoundedImageView::RoundedImageView(QWidget* parent) : QWidget(parent) {}

QImage RoundedImageView::image() const {
    return m_image;
}

void RoundedImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

qreal RoundedImageView::cornerRadius() const {
    return m_cornerRadius;
}

void RoundedImageView::setCornerRadius(qreal radius) {
    m_cornerRadius = radius;
    update();
}

void RoundedImageView::paintEvent(QPaintEvent*) {
    // An empty view paints nothing and lets its parent show through.
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    // The clip follows the widget's bounds, not those of the fitted picture.
    painter.setClipPath(clip);
    // A 400x200 image in a 100x100 view becomes 100x50 and is drawn 25 pixels from the top.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    painter.drawImage(target, m_image);
}
