/*
 * Builds one card and turns its button clicks into actions for the owner. The constructor lays out
 * thumbnail, name and buttons, then asks the shared loader for the picture, which reaches
 * showThumbnail() either during that call or later from the event loop. A click runs one of the
 * three slots, which puts the card's URL into a RecentScreenshotAction and hands it to the
 * handler. The card itself neither copies nor trashes anything.
 */
#include "recent/RecentScreenshotRow.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/FileUrl.h"
#include "host/desktop/Workspace.h"
#include "picture/ThumbnailLoader.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "style/RoundedImageView.h"

const QSize RecentScreenshotRow::kThumbnailSize(64, 48);

// The child widgets start without a parent; adding them to the layouts below makes them
// descendants of the card, which then deletes them.
RecentScreenshotRow::RecentScreenshotRow(const QUrl& url, ActionHandler onAction,
                                         ThumbnailLoader& thumbnails, QWidget* parent)
    : PaletteView(parent),
      m_url(url),
      m_onAction(std::move(onAction)),
      m_thumbnailView(new RoundedImageView),
      m_nameLabel(new PebbloraLabel(FileUrl::lastPathComponent(url))),
      m_buttonStack(new QWidget) {
    setFillColor(PebbloraPalette::card());
    setCornerRadius(10);
    setBorderWidth(1);
    setBorderColor(PebbloraStyle::withAlpha(PebbloraPalette::amber(), 0.18));
    setFixedHeight(kCardHeight);

    m_thumbnailView->setObjectName(QStringLiteral("thumbnail"));
    m_thumbnailView->setFixedSize(kThumbnailSize);
    m_thumbnailView->setCornerRadius(8);

    m_nameLabel->setObjectName(QStringLiteral("name"));
    m_nameLabel->setFont(PebbloraStyle::systemFont(13, QFont::DemiBold));
    m_nameLabel->setTextColor(PebbloraPalette::primaryText());
    // Long generated names keep their start and their extension.
    m_nameLabel->setElideMode(Qt::ElideMiddle);
    // The text's width is ignored as a size hint, so a long name is elided within the space left
    // over instead of widening the card.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_buttonStack->setObjectName(QStringLiteral("buttons"));
    auto* buttons = new QHBoxLayout(m_buttonStack);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    m_copyButton = button(QStringLiteral("doc.on.doc"), QStringLiteral("Copy"),
                          &RecentScreenshotRow::copyTapped);
    m_revealButton = button(QStringLiteral("folder"), QStringLiteral("Show in Folder"),
                            &RecentScreenshotRow::revealTapped);
    m_trashButton = button(QStringLiteral("trash"), QStringLiteral("Move to Trash"),
                           &RecentScreenshotRow::trashTapped);
    for (QPushButton* each : {m_copyButton, m_revealButton, m_trashButton})
        buttons->addWidget(each);
    // Less two gaps of 6, this leaves 98 pixels for the three buttons, and the name column ends at
    // the same distance from the right edge on every card.
    m_buttonStack->setFixedWidth(110);

    auto* content = new QHBoxLayout(this);
    content->setContentsMargins(10, 8, 10, 8);
    content->setSpacing(12);
    content->addWidget(m_thumbnailView, 0, Qt::AlignVCenter);
    content->addWidget(m_nameLabel, 1, Qt::AlignVCenter);
    content->addWidget(m_buttonStack, 0, Qt::AlignVCenter);

    // Kept last because a picture read before is delivered inside this call, when m_thumbnailView
    // must already exist. Naming the card as receiver keeps the callback from running on a
    // destroyed card.
    thumbnails.request(url.toLocalFile(), this,
                       [this](const QImage& picture) { showThumbnail(picture); });
}

QUrl RecentScreenshotRow::url() const {
    return m_url;
}
RoundedImageView* RecentScreenshotRow::thumbnailView() const {
    return m_thumbnailView;
}
PebbloraLabel* RecentScreenshotRow::nameLabel() const {
    return m_nameLabel;
}
QWidget* RecentScreenshotRow::buttonStack() const {
    return m_buttonStack;
}
QPushButton* RecentScreenshotRow::copyButton() const {
    return m_copyButton;
}
QPushButton* RecentScreenshotRow::revealButton() const {
    return m_revealButton;
}
QPushButton* RecentScreenshotRow::trashButton() const {
    return m_trashButton;
}

QPushButton* RecentScreenshotRow::button(const QString& symbol, const QString& tooltip,
                                         void (RecentScreenshotRow::*action)()) {
    QPushButton* result = PebbloraStyle::iconButton(symbol, tooltip);
    connect(result, &QPushButton::clicked, this, action);
    return result;
}

void RecentScreenshotRow::showThumbnail(const QImage& picture) {
    if (!picture.isNull()) {
        m_thumbnailView->setImage(picture);
        return;
    }
    // Not a picture we can read: the file's own icon instead.
    const QIcon icon = host::workspace().iconForFile(m_url.toLocalFile());
    // The shorter side of 64 by 48, so the square icon fits without being shrunk. At a device
    // pixel ratio of 2 the pixmap may have up to 96 pixels a side.
    const int side = kThumbnailSize.height();
    m_thumbnailView->setImage(icon.pixmap(QSize(side, side), devicePixelRatioF()).toImage());
}

// An empty handler is allowed and makes the click do nothing; calling an empty std::function would
// throw. The handler may cause the whole view to be replaced, so no slot does anything after it.
void RecentScreenshotRow::copyTapped() {
    if (m_onAction) m_onAction(RecentScreenshotAction::copy(m_url));
}
void RecentScreenshotRow::revealTapped() {
    if (m_onAction) m_onAction(RecentScreenshotAction::reveal(m_url));
}
void RecentScreenshotRow::trashTapped() {
    if (m_onAction) m_onAction(RecentScreenshotAction::trash(m_url));
}
