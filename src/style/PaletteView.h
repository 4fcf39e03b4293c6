#pragma once

#include <QColor>
#include <QWidget>

// A surface filled with one colour, with optional rounded corners and a border; the base of
// every surface the application draws (tray, rows, cards, windows).
class QPainter;

class PaletteView : public QWidget {
    Q_OBJECT
public:
    explicit PaletteView(QWidget* parent = nullptr);

    QColor fillColor() const;
    void setFillColor(const QColor& color);
    qreal cornerRadius() const;
    void setCornerRadius(qreal radius);
    qreal borderWidth() const;
    void setBorderWidth(qreal width);
    QColor borderColor() const;
    void setBorderColor(const QColor& color);

    // A rounded fill with its border drawn inside the bounds; shared with the labels.
    static void paintRoundedBackground(QPainter& painter, const QRect& rect, const QColor& fill,
                                       qreal cornerRadius, qreal borderWidth,
                                       const QColor& borderColor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fillColor;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::transparent;
};
