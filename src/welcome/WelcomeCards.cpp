#include "welcome/WelcomeCards.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>

#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "welcome/WelcomeSnapshot.h"

namespace {

constexpr int kInset = 16;

// The label comes back without a parent; the caller has to give it one, which also settles who
// deletes it.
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kInset, kInset, kInset, kInset);
    layout->setSpacing(0);
    m_heading->setFixedHeight(20);
    layout->addWidget(m_heading);
    layout->addSpacing(14);
    // The rows share the space below the heading equally; each keeps its own height, so
    // the gaps between them give when the card is short.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i > 0) layout->addStretch(1);
        layout->addWidget(m_rows[i]);
    }
}

PermissionsCard::PermissionsCard(QWidget* parent) : PaletteView(parent) {
    setFillColor(PebbloraPalette::cardMuted());
    setCornerRadius(12);
    setBorderWidth(1);
    setBorderColor(PebbloraStyle::withAlpha(PebbloraPalette::teal(), 0.18));
    setMinimumHeight(112);

    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("permissionsIcon"));
    m_icon->setAccessibleName(QStringLiteral("Permissions"));
    m_icon->setAlignment(Qt::AlignCenter);
    const QPixmap mark = PebbloraStyle::tintedSymbol(
        QStringLiteral("hand.raised.fill"), PebbloraPalette::teal(), 24, qApp->devicePixelRatio());
    if (!mark.isNull()) m_icon->setPixmap(mark);

    m_title = heading(QStringLiteral("Permissions, in plain English"));
    m_body = new PebbloraLabel(
        QStringLiteral("Pebblora does not need screen recording permission. It reads only the "
                       "screenshot folder you choose. Start at login is only enabled if you "
                       "turn it on."));
    m_body->setObjectName(QStringLiteral("permissionsBody"));
    m_body->setFont(PebbloraStyle::systemFont(12, QFont::Medium));
    m_body->setTextColor(PebbloraPalette::secondaryText());
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The icon a little lower than the title; the body under the title, at least 14 above
    // the bottom.
    m_icon->setFixedSize(24, 24);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(m_title);
    text->addSpacing(7);
    text->addWidget(m_body);
    text->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 15, 16, 14);
    layout->setSpacing(12);
    auto* icon = new QVBoxLayout;
    icon->setContentsMargins(0, 2, 0, 0);
    icon->addWidget(m_icon);
    icon->addStretch(1);
    layout->addLayout(icon);
    layout->addLayout(text, 1);
}

void PermissionsCard::addShellExtensionStep() {
    m_body->setText(
        m_body->text() +
        QStringLiteral(" On GNOME, turn on \u201cPebblora Focused Window\u201d in Extensions "
                       "and log in again, so that names start with the application in front."));
}
