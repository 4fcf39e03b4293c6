#pragma once

#include <functional>

#include <QUrl>

#include "recent/RecentScreenshotAction.h"
#include "style/PaletteView.h"

class PebbloraLabel;
class QPushButton;
class RoundedImageView;
class ThumbnailLoader;

// One card of the recent window: thumbnail, file name, and copy, reveal and trash buttons
// that report to the card's owner. Made only by RecentScreenshotsView.
class RecentScreenshotRow final : public PaletteView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentScreenshotRow)
public:
    using ActionHandler = std::function<void(const RecentScreenshotAction&)>;

    static constexpr int kCardHeight = 74;
    static const QSize kThumbnailSize;

    QUrl url() const;
    RoundedImageView* thumbnailView() const;
    PebbloraLabel* nameLabel() const;
    QWidget* buttonStack() const;
    QPushButton* copyButton() const;
    QPushButton* revealButton() const;
    QPushButton* trashButton() const;

public Q_SLOTS:
    void copyTapped();
    void revealTapped();
    void trashTapped();

private:
    friend class RecentScreenshotsView;
    RecentScreenshotRow(const QUrl& url, ActionHandler onAction, ThumbnailLoader& thumbnails,
                        QWidget* parent = nullptr);

    // An icon button that calls `action`.
    QPushButton* button(const QString& symbol, const QString& tooltip,
                        void (RecentScreenshotRow::*action)());
    void showThumbnail(const QImage& picture);

    const QUrl m_url;
    const ActionHandler m_onAction;
    RoundedImageView* m_thumbnailView;
    PebbloraLabel* m_nameLabel;
    QWidget* m_buttonStack;
    QPushButton* m_copyButton;
    QPushButton* m_revealButton;
    QPushButton* m_trashButton;
};
