/*
 * Holds an image and a corner radius, whose setters schedule a repaint, and works out the fit anew
 * at each paint, so a resize needs no handling of its own.
 */
#include "recent/RecentThumbnailView.h"

#include <QPainter>
#include <QPainterPath>

RecentThumbnailView::RecentThumbnailView(QWidget* parent) : QWidget(parent) {}

QImage RecentThumbnailView::image() const {
    return m_image;
}

void RecentThumbnailView::setImage(const QImage& image) {
    m_image = image;
    update();
}

qreal RecentThumbnailView::cornerRadius() const {
    return m_cornerRadius;
}

void RecentThumbnailView::setCornerRadius(qreal radius) {
    m_cornerRadius = radius;
    update();
}

void RecentThumbnailView::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.setClipPath(clip);
    // Scales up as well as down: 128 by 72 in a 64 by 48 view becomes 64 by 36, drawn 6 pixels
    // from the top.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                        fitted);
    painter.drawImage(target, m_image);
}
