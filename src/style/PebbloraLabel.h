#pragma once

#include <QColor>
#include <QLabel>

// A one-line label as our views draw it: its own text colour, an optional rounded,
// bordered background (badges, pills), and eliding when the text does not fit.
class PebbloraLabel final : public QLabel {
    Q_OBJECT
public:
    explicit PebbloraLabel(const QString& text = {}, QWidget* parent = nullptr);

    QColor textColor() const;
    void setTextColor(const QColor& color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    qreal cornerRadius() const;
    void setCornerRadius(qreal radius);
    qreal borderWidth() const;
    void setBorderWidth(qreal width);
    QColor borderColor() const;
    void setBorderColor(const QColor& color);
    Qt::TextElideMode elideMode() const;
    void setElideMode(Qt::TextElideMode mode);

    // The text as it is painted at the current width.
    QString displayedText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::transparent;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::transparent;
    Qt::TextElideMode m_elideMode = Qt::ElideNone;
};
