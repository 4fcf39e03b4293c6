#include "tray/DraggableImageView.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

DraggableImageView::DraggableImageView(const QUrl& fileURL, QWidget* parent)
    : RoundedImageView(parent), m_fileURL(fileURL) {}

QUrl DraggableImageView::fileURL() const {
    return m_fileURL;
}

void DraggableImageView::setFileURL(const QUrl& url) {
    m_fileURL = url;
}

std::unique_ptr<QMimeData> DraggableImageView::dragMimeData(const QUrl& url) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({url});
    return data;
}

Qt::DropActions DraggableImageView::dragActions() {
    return Qt::CopyAction;
}

QPixmap DraggableImageView::dragPixmap() {
    // The thumbnail as it stands on screen.
    QPixmap pixmap(size() * devicePixelRatioF());
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

std::unique_ptr<QDrag> DraggableImageView::prepareDrag(const QPoint& hotSpot) {
    if (image().isNull()) return nullptr;
    auto drag = std::make_unique<QDrag>(this);
    drag->setMimeData(dragMimeData(m_fileURL).release());
    drag->setPixmap(dragPixmap());
    drag->setHotSpot(hotSpot);
    return drag;
}

void DraggableImageView::mousePressEvent(QMouseEvent* event) {
    // Only the primary button drags; the others keep their usual meaning.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // No image, no drag; the press is not passed on either.
    std::unique_ptr<QDrag> drag = prepareDrag(event->position().toPoint());
    if (!drag) return;
    // The drag deletes itself when it ends; exec() blocks until then.
    drag.release()->exec(dragActions(), Qt::CopyAction);
}
