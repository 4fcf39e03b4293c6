#include "welcome/WelcomeLayout.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "style/PaletteView.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraStyle.h"
#include "style/PopUpMenu.h"
#include "welcome/WelcomeCards.h"
#include "welcome/WelcomeWindow.h"

namespace {

constexpr int kMargin = 28;  // the window's own edges
constexpr int kInset = 6;    // text and controls set in a little further, 34 from the edges
constexpr int kLogoGap = 14;
constexpr int kPillHeight = 24;
constexpr int kCardHeight = 72;
constexpr int kCardWidth = 158;
constexpr int kCardGap = 12;
constexpr int kFolderCardRoom = 132;  // what the Folder card keeps for a name
constexpr int kLabelWidth = 118;
constexpr int kLabelGap = 16;
constexpr qreal kLeastGapScale = 0.3;

// A pill as wide as the design says, or wider where the font needs it.
int fittingWidth(const QLabel* pill, int width) {
    return std::max(width, pill->fontMetrics().horizontalAdvance(pill->text()) + 16);
}

// The width a readiness card needs to show its title and detail whole.
int cardFittingWidth(const QWidget* card) {
    int text = 0;
    for (const char* name : {"title", "detail"})
        if (const auto* label = card->findChild<QLabel*>(QLatin1String(name)))
            text = std::max(text, label->fontMetrics().horizontalAdvance(label->text()));
    return 12 + 22 + 10 + text + 10 + 2;
}

// The largest size up to the label's own at which its text fits on one line of `width`.
void fitOnOneLine(QLabel* label, int width) {
    const QFont::Weight weight = label->font().weight();
    int pixelSize = label->font().pixelSize();
    QFont font = label->font();
    while (pixelSize > 18 && QFontMetrics(font).horizontalAdvance(label->text()) > width)
        font = PebbloraStyle::systemFont(--pixelSize, weight);
    label->setFont(font);
}

QHBoxLayout* row(int left = 0, int right = 0) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(left, 0, right, 0);
    layout->setSpacing(0);
    return layout;
}

// A piece set in from both edges.
QHBoxLayout* inset(QWidget* piece) {
    QHBoxLayout* layout = row(kInset, kInset);
    layout->addWidget(piece);
    return layout;
}

// A label of the design's width and its menu, filling the rest of the line.
QHBoxLayout* menuRow(QWidget* label, QWidget* menu) {
    QHBoxLayout* layout = row(kInset, kInset);
    label->setFixedWidth(kLabelWidth);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    layout->addSpacing(kLabelGap);
    layout->addWidget(menu, 1, Qt::AlignVCenter);
    return layout;
}

struct Reach {
    int above;
    int below;
};

// How far `row` reaches above and below `piece`, which it centres.
Reach reach(QLayoutItem* row, const QWidget* piece) {
    const QLayout* layout = row->layout();
    const int height = row->sizeHint().height();
    const int pieceHeight = layout->itemAt(layout->indexOf(piece))->sizeHint().height();
    const int above = (height - pieceHeight) / 2;
    return {above, height - above - pieceHeight};
}

void invalidateTree(QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout()) invalidateTree(inner);
    layout->invalidate();
}

}  // namespace

WelcomeLayout::WelcomeLayout(const WelcomePieces& pieces) : m_pieces(pieces) {
    const WelcomePieces& p = m_pieces;
    setContentsMargins(kMargin, kMargin, kMargin, 0);
    setSpacing(0);

    // The logo, and beside it the title a little lower with the subtitle under it.
    p.logo->setFixedSize(kLogoSize, kLogoSize);
    fitOnOneLine(p.title, WelcomeWindow::kContentWidth - 2 * kMargin - kLogoSize - kLogoGap);
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 3, 0, 0);
    text->setSpacing(0);
    text->addWidget(p.title);
    text->addItem(innerGap(8));
    text->addWidget(p.subtitle);
    QHBoxLayout* header = row();
    header->addWidget(p.logo, 0, Qt::AlignTop);
    header->addSpacing(kLogoGap);
    header->addLayout(text, 1);
    addRow(header);

    p.instantPill->setFixedSize(fittingWidth(p.instantPill, 132), kPillHeight);
    p.readyPill->setFixedSize(fittingWidth(p.readyPill, 140), kPillHeight);
    p.instantButton->setFixedWidth(132);
    QHBoxLayout* pills = row();
    pills->addWidget(p.instantPill, 0, Qt::AlignVCenter);
    pills->addSpacing(8);
    pills->addWidget(p.readyPill, 0, Qt::AlignVCenter);
    pills->addStretch(1);
    pills->addWidget(p.instantButton, 0, Qt::AlignVCenter);
    addGap(18);
    addRow(pills, p.instantPill, p.instantPill);

    m_cardsRow = row();
    for (int i = 0; i < p.readinessCards.size(); ++i) {
        PaletteView* card = p.readinessCards[i];
        card->setFixedHeight(kCardHeight);
        if (i > 0) m_cardsRow->addSpacing(kCardGap);
        m_cardsRow->addWidget(card);
    }
    // The Folder card takes what the other two leave.
    PaletteView* folderCard = p.readinessCards.last();
    folderCard->setSizePolicy(QSizePolicy::Ignored, folderCard->sizePolicy().verticalPolicy());
    m_cardsRow->setStretchFactor(folderCard, 1);
    addGap(22);
    addRow(m_cardsRow);

    addGap(16);
    addRow(inset(p.privacyNote));
    p.checklist->setFixedHeight(156);
    addGap(16);
    addRow(p.checklist);
    addGap(14);
    addRow(p.permissions);

    addGap(24);
    addRow(p.general);
    p.recentButton->setFixedWidth(180);
    QHBoxLayout* login = row(kInset, 0);
    login->addWidget(p.startAtLogin, 0, Qt::AlignVCenter);
    login->addStretch(1);
    login->addWidget(p.recentButton, 0, Qt::AlignVCenter);
    addGap(12);
    addRow(login, p.startAtLogin, p.startAtLogin);
    p.changeFolderButton->setFixedWidth(150);
    // The folder label takes the rest of the line, eliding a long name.
    p.folderLabel->setSizePolicy(QSizePolicy::Ignored,
                                 p.folderLabel->sizePolicy().verticalPolicy());
    QHBoxLayout* folder = row(kInset, kInset);
    folder->addWidget(p.changeFolderButton, 0, Qt::AlignVCenter);
    folder->addSpacing(12);
    folder->addWidget(p.folderLabel, 1, Qt::AlignVCenter);
    addGap(10);
    addRow(folder, p.changeFolderButton, p.changeFolderButton);

    addGap(26);
    addRow(p.behavior);
    addGap(14);
    addRow(menuRow(p.autoCopyLabel, p.autoCopyMenu), p.autoCopyLabel, p.autoCopyMenu);
    QHBoxLayout* help = row(kInset + kLabelWidth + kLabelGap, kInset);
    help->addWidget(p.helpText);
    addGap(6);
    addRow(help);
    addGap(14);
    addRow(menuRow(p.trayDurationLabel, p.trayDurationMenu), p.trayDurationLabel,
           p.trayDurationLabel);
    addGap(12);
    addRow(menuRow(p.trayPositionLabel, p.trayPositionMenu), p.trayPositionLabel);

    // The bottom line sits on the window's bottom edge; any room to spare goes above the
    // folder path.
    addFlexibleGap(26);
    addRow(inset(p.folderPath));
    p.doneButton->setFixedWidth(96);
    p.feedbackButton->setFixedWidth(118);
    auto* bottomLine = new QGridLayout;
    bottomLine->setContentsMargins(0, 0, 0, 0);
    bottomLine->addWidget(p.doneButton, 0, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    bottomLine->addWidget(p.feedbackButton, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    addGap(16);
    addRow(bottomLine, p.doneButton, p.doneButton);
    addGap(22, false);
}

void WelcomeLayout::addRow(QLayoutItem* row, const QWidget* top, const QWidget* bottom) {
    if (QLayout* layout = row->layout())
        addLayout(layout);
    else
        addItem(row);
    m_rows.append({row, top, bottom});
}

void WelcomeLayout::addRow(QWidget* piece) {
    addWidget(piece);
    m_rows.append({itemAt(count() - 1), nullptr, nullptr});
}

void WelcomeLayout::addGap(int distance, bool shrinks) {
    auto* spacer = new QSpacerItem(0, distance, QSizePolicy::Minimum, QSizePolicy::Fixed);
    addItem(spacer);
    const int rows = static_cast<int>(m_rows.size());
    m_gaps.append({spacer, distance, shrinks, rows - 1, rows});
    if (shrinks) m_shrinkingTotal += distance;
}

void WelcomeLayout::addFlexibleGap(int distance) {
    addGap(distance);
    m_gaps.last().spacer->changeSize(0, distance, QSizePolicy::Minimum, QSizePolicy::Expanding);
    setStretch(count() - 1, 1);
}

QSpacerItem* WelcomeLayout::innerGap(int distance) {
    auto* spacer = new QSpacerItem(0, distance, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_gaps.append({spacer, distance, true, -1, -1});
    m_shrinkingTotal += distance;
    return spacer;
}

int WelcomeLayout::gapHeight(const Gap& gap, qreal scale) const {
    const int distance = gap.shrinks ? static_cast<int>(gap.distance * scale) : gap.distance;
    return distance - reachBelow(gap.rowAbove) - reachAbove(gap.rowBelow);
}

int WelcomeLayout::reachAbove(int index) const {
    if (index < 0 || index >= m_rows.size() || !m_rows[index].top) return 0;
    return reach(m_rows[index].item, m_rows[index].top).above;
}

int WelcomeLayout::reachBelow(int index) const {
    if (index < 0 || index >= m_rows.size() || !m_rows[index].bottom) return 0;
    return reach(m_rows[index].item, m_rows[index].bottom).below;
}

int WelcomeLayout::measuredHeight(int width) const {
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = margins.top() + margins.bottom();
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        height += item->hasHeightForWidth()
                      ? item->heightForWidth(std::clamp(inner, item->minimumSize().width(),
                                                        item->maximumSize().width()))
                      : item->sizeHint().height();
    }
    return height;
}

bool WelcomeLayout::fitCards(int width) {
    const QList<PaletteView*>& cards = m_pieces.readinessCards;
    const int room = width - 2 * kMargin - 2 * kCardGap - kFolderCardRoom;
    const int fitting = std::max(cardFittingWidth(cards[0]), cardFittingWidth(cards[1]));
    const int cardWidth = std::clamp(fitting, kCardWidth, std::max(kCardWidth, room / 2));
    if (cards[0]->minimumWidth() == cardWidth && cards[0]->maximumWidth() == cardWidth)
        return false;
    cards[0]->setFixedWidth(cardWidth);
    cards[1]->setFixedWidth(cardWidth);
    return true;
}

void WelcomeLayout::setGeometry(const QRect& rect) {
    bool changed = fitCards(rect.width());
    // The height at full distances: what the pieces need now, with each gap at its full
    // size. A gap shorter than a row's reach counts as the overlap it would be.
    int needed = measuredHeight(rect.width());
    for (const Gap& gap : m_gaps) needed += gapHeight(gap, 1.0) - gap.spacer->sizeHint().height();
    qreal scale = 1.0;
    if (needed > rect.height())
        scale = std::max(kLeastGapScale, 1.0 - qreal(needed - rect.height()) / m_shrinkingTotal);
    for (const Gap& gap : m_gaps) {
        // Rows never overlap: the flexible gap gives what that costs.
        const int height = std::max(0, gapHeight(gap, scale));
        if (height == gap.spacer->sizeHint().height()) continue;
        gap.spacer->changeSize(0, height, QSizePolicy::Minimum,
                               gap.spacer->sizePolicy().verticalPolicy());
        changed = true;
    }
    // The rows cache their sizes: they must measure again what changed.
    if (changed) invalidateTree(this);
    QVBoxLayout::setGeometry(rect);
}
