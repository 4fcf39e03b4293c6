#pragma once

#include <memory>

#include <QUrl>

#include "style/RoundedImageView.h"

class QDrag;
class QMimeData;

// A row's thumbnail: shows the picture fitted into its bounds with rounded corners, and
// starts a drag of the screenshot file as soon as the mouse goes down on it.
class DraggableImageView final : public RoundedImageView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DraggableImageView)
public:
    explicit DraggableImageView(const QUrl& fileURL, QWidget* parent = nullptr);

    // The file a drag carries; the row keeps it current through renames, trash and undo.
    QUrl fileURL() const;
    void setFileURL(const QUrl& url);

    // What a drag of `url` offers: the file as text/uri-list, for copying only.
    static std::unique_ptr<QMimeData> dragMimeData(const QUrl& url);
    static Qt::DropActions dragActions();

    // The drag a mouse-down at `hotSpot` starts; none when the view shows no image.
    std::unique_ptr<QDrag> prepareDrag(const QPoint& hotSpot);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap dragPixmap();

    QUrl m_fileURL;
};
