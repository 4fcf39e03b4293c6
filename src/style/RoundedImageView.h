#pragma once

#include <QImage>
#include <QWidget>

// A picture fitted proportionally into the view, centred, with rounded corners that clip it:
// the thumbnails of the tray rows and of the recent window.
class RoundedImageView : public QWidget {
    Q_OBJECT
public:
    explicit RoundedImageView(QWidget* parent = nullptr);

    QImage image() const;
    void setImage(const QImage& image);
    qreal cornerRadius() const;
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    qreal m_cornerRadius = 0;
};
