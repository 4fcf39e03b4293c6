/*
 * Hosts one replaceable content view and keeps the thumbnail loader outside it, so decoded
 * pictures survive each replacement. Closing only hides the window, and present() can show it
 * again.
 */
#include "recent/RecentScreenshotsWindow.h"

#include <QVBoxLayout>
#include <QWindow>

#include "host/desktop/WindowFrame.h"
#include "picture/ThumbnailLoader.h"
#include "recent/RecentScreenshotRow.h"
#include "style/WindowPlacement.h"

RecentScreenshotsWindow::RecentScreenshotsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_thumbnails(new ThumbnailLoader(RecentScreenshotRow::kThumbnailSize * 2, this)) {
    setObjectName(QStringLiteral("recentWindow"));
    setWindowTitle(QStringLiteral("Recent Screenshots"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(kInitialSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

RecentScreenshotsWindow::~RecentScreenshotsWindow() = default;

// Each call needs a different view, as the current one is scheduled for deletion. Null leaves the
// window empty.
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

ThumbnailLoader& RecentScreenshotsWindow::thumbnails() const {
    return *m_thumbnails;
}

void RecentScreenshotsWindow::present() {
    if (!m_placed) {
        m_placed = true;
        // Creates the native window, without which windowHandle() would be null when the frame
        // margins are asked for. Placement is tried once, even if no valid area is found.
        winId();
        if (const QRect area = WindowPlacement::mainArea(); area.isValid())
            setGeometry(WindowPlacement::centred(size(), host::frameMargins(windowHandle()), area));
    }
    show();
    raise();
    activateWindow();
}
