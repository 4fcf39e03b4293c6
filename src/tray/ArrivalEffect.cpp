/*
 * Draws the source widget's pixmap at a horizontal offset and an opacity; both setters skip
 * unchanged values to avoid needless repaints.
 */
#include "tray/ArrivalEffect.h"

#include <QPainter>

ArrivalEffect::ArrivalEffect(QObject* parent) : QGraphicsEffect(parent) {}

int ArrivalEffect::offset() const {
    return m_offset;
}

void ArrivalEffect::setOffset(int offset) {
    if (offset == m_offset) return;
    m_offset = offset;
    // The bounding rectangle depends on the offset, so Qt must be told that it changed.
    updateBoundingRect();
    update();
}

qreal ArrivalEffect::opacity() const {
    return m_opacity;
}

void ArrivalEffect::setOpacity(qreal opacity) {
    if (qFuzzyCompare(opacity, m_opacity)) return;
    m_opacity = opacity;
    update();
}

// An offset of 40 turns a rectangle spanning 0 to 100 into one spanning 0 to 140.
QRectF ArrivalEffect::boundingRectFor(const QRectF& rect) const {
    // The widget's place and the place it is drawn, so both are repainted as it slides.
    return rect.united(rect.translated(m_offset, 0));
}

void ArrivalEffect::draw(QPainter* painter) {
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin, NoPad);
    if (pixmap.isNull()) return;
    // The painter is handed in by the caller, so its opacity is put back afterwards.
    painter->save();
    painter->setOpacity(m_opacity);
    painter->drawPixmap(origin + QPoint(m_offset, 0), pixmap);
    painter->restore();
}
