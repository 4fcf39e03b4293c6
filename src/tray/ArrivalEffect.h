#pragma once

#include <QGraphicsEffect>

// Draws a widget shifted sideways and faded, as a whole and beyond its own rectangle (only
// its parent clips it), without moving it out of its layout: a tray row sliding in.
class ArrivalEffect final : public QGraphicsEffect {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ArrivalEffect)
public:
    explicit ArrivalEffect(QObject* parent = nullptr);

    int offset() const;
    void setOffset(int offset);
    qreal opacity() const;
    void setOpacity(qreal opacity);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    int m_offset = 0;
    qreal m_opacity = 1.0;
};
