#pragma once

#include <functional>

#include <QList>
#include <QUrl>

#include "recent/RecentScreenshotAction.h"
#include "style/PaletteView.h"

class PebbloraLabel;
class QScrollArea;
class QVBoxLayout;
class RecentScreenshotRow;
class ThumbnailLoader;

// The recent window's content, built once from one snapshot of the list: title, count,
// folder and a card per file that still exists. It is replaced, never updated.
class RecentScreenshotsView final : public PaletteView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentScreenshotsView)
public:
    using ActionHandler = std::function<void(const RecentScreenshotAction&)>;

    // Thumbnails come from `thumbnails` when given (so rebuilds reuse them), else from a
    // loader of the view's own.
    RecentScreenshotsView(const QList<QUrl>& urls, const QUrl& folder, ActionHandler onAction,
                          ThumbnailLoader* thumbnails = nullptr, QWidget* parent = nullptr);

    PebbloraLabel* titleLabel() const;
    PebbloraLabel* countLabel() const;
    PebbloraLabel* folderLabel() const;
    QScrollArea* scrollView() const;
    QWidget* listView() const;
    // The "No recent screenshots" label; null when there are rows.
    PebbloraLabel* emptyLabel() const;
    QList<RecentScreenshotRow*> rows() const;

private:
    PebbloraLabel* m_titleLabel;
    PebbloraLabel* m_countLabel;
    PebbloraLabel* m_folderLabel;
    QScrollArea* m_scrollView;
    QWidget* m_listView;
    PebbloraLabel* m_emptyLabel = nullptr;
    QList<RecentScreenshotRow*> m_rows;
};
