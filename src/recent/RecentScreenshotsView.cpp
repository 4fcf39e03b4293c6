/*
 * Builds the whole content of the recent window in one constructor. The URLs are first reduced to
 * the files that exist, and that one list then decides the count, the empty label and the cards,
 * in the order given. Each card receives its own copy of the action handler and a reference to the
 * thumbnail loader, from which it requests its picture while being constructed. The accessors only
 * return what the constructor made.
 */
#include "recent/RecentScreenshotsView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "host/FileSystem.h"
#include "picture/ThumbnailLoader.h"
#include "recent/RecentScreenshotRow.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"

namespace {

PebbloraLabel* textLabel(const QString& text, const QFont& font, const QColor& color) {
    auto* label = new PebbloraLabel(text);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

QFont monospacedFont(int pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

// The folder as a plain path, without the trailing slash of a directory URL.
QString folderPath(const QUrl& folder) {
    // Stops at one character so that the root stays "/", while "/home/shots/" becomes
    // "/home/shots". A URL that is not a local file gives an empty path.
    QString path = folder.toLocalFile();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

}  // namespace

RecentScreenshotsView::RecentScreenshotsView(const QList<QUrl>& urls, const QUrl& folder,
                                             ActionHandler onAction, ThumbnailLoader* thumbnails,
                                             QWidget* parent)
    : PaletteView(parent),
      m_titleLabel(textLabel(QStringLiteral("Recent Screenshots"),
                             PebbloraStyle::systemFont(22, QFont::DemiBold),
                             PebbloraPalette::primaryText())),
      m_countLabel(textLabel(QString(), PebbloraStyle::systemFont(12, QFont::Medium),
                             PebbloraPalette::secondaryText())),
      m_folderLabel(textLabel(QStringLiteral("Folder: ") + folderPath(folder), monospacedFont(12),
                              PebbloraPalette::tertiaryText())),
      m_scrollView(new QScrollArea),
      m_listView(new QWidget) {
    setFillColor(PebbloraPalette::window());
    // Has to be settled before the cards are built, since each one uses the loader in its
    // constructor. A loader made here is a child of the view and is destroyed with it. Its bound
    // is 128 by 96, enough for a 64 by 48 thumbnail at a pixel ratio of 2.
    if (!thumbnails)
        thumbnails = new ThumbnailLoader(RecentScreenshotRow::kThumbnailSize * 2, this);

    // One existence test per file: the count and the cards agree.
    QList<QUrl> existing;
    for (const QUrl& url : urls)
        if (host::exists(url.toLocalFile())) existing.append(url);

    m_titleLabel->setObjectName(QStringLiteral("title"));
    m_countLabel->setObjectName(QStringLiteral("count"));
    m_countLabel->setText(QString::number(existing.size()) + QStringLiteral(" items"));
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_folderLabel->setObjectName(QStringLiteral("folder"));
    m_folderLabel->setElideMode(Qt::ElideMiddle);
    // The label may elide the middle of a long path; the tooltip still gives all of it.
    m_folderLabel->setToolTip(folderPath(folder));
    m_folderLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_listView->setObjectName(QStringLiteral("list"));
    auto* list = new QVBoxLayout(m_listView);
    list->setSpacing(8);
    list->setContentsMargins(0, 2, 0, 2);
    if (existing.isEmpty()) {
        m_emptyLabel = textLabel(QStringLiteral("No recent screenshots"),
                                 PebbloraStyle::systemFont(15, QFont::Medium),
                                 PebbloraPalette::secondaryText());
        m_emptyLabel->setObjectName(QStringLiteral("empty"));
        m_emptyLabel->setAlignment(Qt::AlignCenter);
        list->addWidget(m_emptyLabel);
    }
    for (const QUrl& url : existing) {
        // The handler is copied for each card, so it must not be moved from inside this loop. The
        // row has no parent until addWidget() gives it to m_listView, which then owns it; m_rows
        // only refers to it.
        auto* row = new RecentScreenshotRow(url, onAction, *thumbnails);
        m_rows.append(row);
        list->addWidget(row);
    }
    // The cards have a fixed height, so this takes up the height left over and keeps a short list
    // at the top.
    list->addStretch(1);

    m_scrollView->setObjectName(QStringLiteral("scroll"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list spans the viewport's width; no background of its own.
    m_scrollView->setWidgetResizable(true);
    // The list's layout must be installed before this call. setWidget() takes ownership and
    // switches the widget's autoFillBackground on, so turning it off has to come afterwards.
    m_scrollView->setWidget(m_listView);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_listView->setAutoFillBackground(false);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(16);
    header->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_countLabel, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 24);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addSpacing(6);
    layout->addWidget(m_folderLabel);
    layout->addSpacing(18);
    // The only item in this column with a stretch factor: extra window height goes to the cards,
    // while the header and folder line keep theirs.
    layout->addWidget(m_scrollView, 1);
}

PebbloraLabel* RecentScreenshotsView::titleLabel() const {
    return m_titleLabel;
}
PebbloraLabel* RecentScreenshotsView::countLabel() const {
    return m_countLabel;
}
PebbloraLabel* RecentScreenshotsView::folderLabel() const {
    return m_folderLabel;
}
QScrollArea* RecentScreenshotsView::scrollView() const {
    return m_scrollView;
}
QWidget* RecentScreenshotsView::listView() const {
    return m_listView;
}
PebbloraLabel* RecentScreenshotsView::emptyLabel() const {
    return m_emptyLabel;
}
QList<RecentScreenshotRow*> RecentScreenshotsView::rows() const {
    return m_rows;
}
