#pragma once

#include <QImage>
#include <QWidget>

// A picture fitted proportionally into the view, centred, with rounded corners that clip it.
class RecentThumbnailView final : public QWidget {
    Q_OBJECT
public:
    explicit RecentThumbnailView(QWidget* parent = nullptr);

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
