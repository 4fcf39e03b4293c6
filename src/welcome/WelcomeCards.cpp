#include "welcome/WelcomeCards.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>

#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "welcome/WelcomeSnapshot.h"

namespace {

constexpr int kInset = 16;

PebbloraLabel* heading(const QString& text) {
    auto* label = new PebbloraLabel(text);
    label->setFont(PebbloraStyle::systemFont(13, QFont::DemiBold));
    label->setTextColor(PebbloraPalette::primaryText());
    return label;
}

}  // namespace

ChecklistCard::ChecklistCard(const WelcomeSnapshot& snapshot, QWidget* parent)
    : PaletteView(parent) {
    setFillColor(PebbloraPalette::card());
    setCornerRadius(12);
    setBorderWidth(1);
    setBorderColor(PebbloraStyle::withAlpha(PebbloraPalette::blue(), 0.18));

    m_heading = heading(QStringLiteral("Setup checklist"));
    m_heading->setParent(this);
    const bool instant = snapshot.thumbnailDisabled;
    m_rows = {
        PebbloraStyle::checklistRow(instant ? QStringLiteral("Instant screenshots are on")
                                            : QStringLiteral("Turn on instant screenshots"),
                                    std::nullopt, instant),
        PebbloraStyle::checklistRow(QStringLiteral("Screenshot folder selected"),
                                    snapshot.folderNameOrPath(), true),
        PebbloraStyle::checklistRow(QStringLiteral("Smart naming is active"), std::nullopt, true),
        PebbloraStyle::checklistRow(QStringLiteral("Screenshots stay on this computer"),
                                    std::nullopt, true),
    };
    for (QWidget* row : m_rows) row->setParent(this);
}

void ChecklistCard::resizeEvent(QResizeEvent* event) {
    PaletteView::resizeEvent(event);
    const int width = this->width() - 2 * kInset;
    m_heading->setGeometry(kInset, kInset, width, 20);
    // The rows share the space below the heading equally; each keeps its own 22-pixel
    // height, so the gaps give when the card is short.
    const int top = m_heading->geometry().bottom() + 1 + 14;
    const int space = height() - kInset - top;
    const int count = static_cast<int>(m_rows.size());
    int rowHeight = count ? std::max(1, (space - 6 * (count - 1)) / count) : 0;
    for (QWidget* row : m_rows) rowHeight = std::max(rowHeight, row->minimumHeight());
    const qreal gap = count > 1 ? std::max(0.0, qreal(space - rowHeight * count) / (count - 1)) : 0;
    for (int i = 0; i < count; ++i)
        m_rows[i]->setGeometry(kInset, top + qRound(i * (rowHeight + gap)), width, rowHeight);
}

PermissionsCard::PermissionsCard(QWidget* parent) : PaletteView(parent) {
    setFillColor(PebbloraPalette::cardMuted());
    setCornerRadius(12);
    setBorderWidth(1);
    setBorderColor(PebbloraStyle::withAlpha(PebbloraPalette::teal(), 0.18));
    // As tall as the body needs at the width the window gives.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("permissionsIcon"));
    m_icon->setAccessibleName(QStringLiteral("Permissions"));
    m_icon->setAlignment(Qt::AlignCenter);
    const QPixmap mark = PebbloraStyle::tintedSymbol(
        QStringLiteral("hand.raised.fill"), PebbloraPalette::teal(), 24, qApp->devicePixelRatio());
    if (!mark.isNull()) m_icon->setPixmap(mark);

    m_title = heading(QStringLiteral("Permissions, in plain English"));
    m_title->setParent(this);
    m_body = new PebbloraLabel(
        QStringLiteral("Pebblora does not need screen recording permission. It reads only the "
                       "screenshot folder you choose. Start at login is only enabled if you "
                       "turn it on."),
        this);
    m_body->setObjectName(QStringLiteral("permissionsBody"));
    m_body->setFont(PebbloraStyle::systemFont(12, QFont::Medium));
    m_body->setTextColor(PebbloraPalette::secondaryText());
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PermissionsCard::addShellExtensionStep() {
    m_body->setText(
        m_body->text() +
        QStringLiteral(" On GNOME, turn on \u201cPebblora Focused Window\u201d in Extensions "
                       "and log in again, so that names start with the application in front."));
}

int PermissionsCard::heightForWidth(int width) const {
    const int bodyWidth = width - 16 - (16 + 24 + 12);
    const int bodyTop = 15 + m_title->sizeHint().height() + 7;
    return std::max(112, bodyTop + m_body->heightForWidth(bodyWidth) + 14);
}

void PermissionsCard::resizeEvent(QResizeEvent* event) {
    PaletteView::resizeEvent(event);
    m_icon->setGeometry(16, 17, 24, 24);
    const int left = m_icon->geometry().right() + 1 + 12;
    const int width = this->width() - 16 - left;
    m_title->setGeometry(left, 15, width, m_title->sizeHint().height());
    const int bodyTop = m_title->geometry().bottom() + 1 + 7;
    m_body->setGeometry(left, bodyTop, width, m_body->heightForWidth(width));
}
