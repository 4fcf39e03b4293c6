#include "recent/RecentScreenshotsWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "recent/RecentScreenshotRow.h"
#include "recent/RecentThumbnails.h"

RecentScreenshotsWindow::RecentScreenshotsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      m_thumbnails(new RecentThumbnails(RecentScreenshotRow::thumbnailSize * 2, this)) {
    setObjectName(QStringLiteral("recentWindow"));
    setWindowTitle(QStringLiteral("Recent Screenshots"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(initialSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

RecentScreenshotsWindow::~RecentScreenshotsWindow() = default;

void RecentScreenshotsWindow::setContentView(QWidget* view) {
    if (m_contentView) {
        layout()->removeWidget(m_contentView);
        m_contentView->hide();
        m_contentView->deleteLater();
    }
    m_contentView = view;
    if (view) layout()->addWidget(view);
}

QWidget* RecentScreenshotsWindow::contentView() const {
    return m_contentView;
}

RecentThumbnails& RecentScreenshotsWindow::thumbnails() const {
    return *m_thumbnails;
}

void RecentScreenshotsWindow::present() {
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The client area is centred: the frame's size is the window manager's.
            QRect placed(QPoint(), size());
            placed.moveCenter(screen->availableGeometry().center());
            setGeometry(placed);
        }
    }
    show();
    raise();
    activateWindow();
}
