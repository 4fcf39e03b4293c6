/*
 * Builds the fonts, tinted symbols, labels, cards and rows that windows share. Labels, cards and
 * rows go through two file-local helpers, textLabel() for text and symbolView() for a symbol in a
 * fixed square, which gets its pixels from tintedSymbol(). The widgets come back without a parent,
 * so the caller has to put them into a layout or own them in another way. An unknown symbol
 * travels as a null pixmap or icon, not as an error.
 */
#include "style/PebbloraStyle.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/desktop/SymbolImages.h"
#include "style/PaletteView.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"

namespace PebbloraStyle {

// Starts from the application font, so the family follows the desktop; the pixel size replaces
// whatever point size that font had.
QFont systemFont(int pixelSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor tertiaryLabelColor() {
    return QColor(0, 0, 0, 66);
}

QColor withAlpha(const QColor& color, qreal alpha) {
    QColor result = color;
    result.setAlphaF(static_cast<float>(alpha));
    return result;
}

QPixmap tintedSymbol(const QString& symbol, const QColor& color, int size, qreal devicePixelRatio) {
    const QIcon icon = host::symbolImage(symbol);
    if (icon.isNull()) return {};
    QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull()) return {};
    QPainter painter(&pixmap);
    // SourceIn keeps the symbol's alpha and replaces its colour: an opaque pixel takes `color` as
    // it is, a half-transparent one takes it at half strength, and an empty one stays empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // rect() counts device pixels but the painter counts logical ones, so at a ratio of 2 the fill
    // reaches past the pixmap and is clipped there.
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

QIcon statusIcon(const QString& symbol) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        // At 16 the inset is 2 and the glyph 12 pixels; at 64 they are 8 and 48.
        const int inset = std::max(2, size / 8);
        const QPixmap glyph = tintedSymbol(symbol, Qt::white, size - 2 * inset);
        // The first failure gives up the whole icon, so no blank tile is ever handed out.
        if (glyph.isNull()) return {};
        QPixmap tile(size, size);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PebbloraPalette::coral());
        painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
        painter.drawPixmap(inset, inset, glyph);
        // The painter must let go of the tile before the icon takes its copy.
        painter.end();
        icon.addPixmap(tile);
    }
    return icon;
}

namespace {

PebbloraLabel* textLabel(const QString& text, int pixelSize, QFont::Weight weight,
                         const QColor& color) {
    auto* result = new PebbloraLabel(text);
    result->setFont(systemFont(pixelSize, weight));
    result->setTextColor(color);
    return result;
}

// An image view of a fixed square size; empty when the symbol does not exist.
QLabel* symbolView(const QString& symbol, const QString& description, const QColor& color,
                   int size) {
    auto* view = new QLabel;
    // Fixed whether or not the symbol exists, so the text beside a missing symbol keeps its place.
    view->setFixedSize(size, size);
    view->setAlignment(Qt::AlignCenter);
    view->setAccessibleName(description);
    // The view is on no screen yet, so the application's ratio is used, which is the highest among
    // the screens.
    const QPixmap pixmap = tintedSymbol(symbol, color, size, qApp->devicePixelRatio());
    if (!pixmap.isNull()) view->setPixmap(pixmap);
    return view;
}

}  // namespace

// One colour makes the whole pill: solid for the text, at alpha 0.18 for the fill and 0.24 for the
// border.
PebbloraLabel* pill(const QString& text, const QColor& color) {
    PebbloraLabel* result = textLabel(text, 12, QFont::DemiBold, color);
    result->setAlignment(Qt::AlignCenter);
    result->setCornerRadius(10);
    result->setBackgroundColor(withAlpha(color, 0.18));
    result->setBorderWidth(1);
    result->setBorderColor(withAlpha(color, 0.24));
    return result;
}

PaletteView* readinessCard(const QString& title, const QString& detail, const QString& symbol,
                           const QColor& color) {
    auto* card = new PaletteView;
    card->setFillColor(PebbloraPalette::card());
    card->setCornerRadius(12);
    card->setBorderWidth(1);
    card->setBorderColor(withAlpha(color, 0.22));

    QLabel* icon = symbolView(symbol, title, color, 22);
    // Only the card is returned; the object names let a caller reach its parts with findChild().
    icon->setObjectName(QStringLiteral("icon"));
    PebbloraLabel* titleLabel =
        textLabel(title, 13, QFont::DemiBold, PebbloraPalette::primaryText());
    titleLabel->setObjectName(QStringLiteral("title"));
    PebbloraLabel* detailLabel =
        textLabel(detail, 11, QFont::Medium, PebbloraPalette::secondaryText());
    detailLabel->setObjectName(QStringLiteral("detail"));
    detailLabel->setElideMode(Qt::ElideRight);

    auto* texts = new QVBoxLayout;
    // The top margin and the stretch at the end hold both lines near the top, whatever the card's
    // height, while the icon is centred vertically.
    texts->setContentsMargins(0, 15, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(titleLabel);
    texts->addWidget(detailLabel);
    texts->addStretch();

    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(12, 0, 10, 0);
    layout->setSpacing(10);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    return card;
}

QWidget* checklistRow(const QString& title, const std::optional<QString>& detail, bool isDone) {
    auto* row = new QWidget;
    row->setFixedHeight(22);
    QLabel* mark =
        symbolView(isDone ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                   title, isDone ? PebbloraPalette::teal() : PebbloraPalette::amber(), 16);
    mark->setObjectName(QStringLiteral("mark"));
    // Without a detail the row shows the title alone; a detail that is present but empty still
    // adds the dash.
    const QString text = detail ? title + QStringLiteral(" - ") + *detail : title;
    PebbloraLabel* textView =
        textLabel(text, 12, QFont::Medium,
                  isDone ? PebbloraPalette::secondaryText() : PebbloraPalette::primaryText());
    textView->setObjectName(QStringLiteral("text"));
    // Shortening in the middle keeps the start of the title and the end of the detail visible.
    textView->setElideMode(Qt::ElideMiddle);

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    layout->addWidget(textView, 1, Qt::AlignVCenter);
    return row;
}

PebbloraLabel* sectionLabel(const QString& text) {
    return textLabel(text.toUpper(), 11, QFont::DemiBold, PebbloraPalette::tertiaryText());
}

PebbloraLabel* label(const QString& text) {
    return textLabel(text, 13, QFont::Medium, PebbloraPalette::secondaryText());
}

QPushButton* iconButton(const QString& symbol, const QString& tooltip) {
    auto* button = new QPushButton(host::symbolImage(symbol), QString());
    // The symbol name doubles as the object name, so two buttons with the same symbol share it.
    button->setObjectName(symbol);
    button->setAccessibleName(tooltip);
    button->setAccessibleDescription(tooltip);
    button->setToolTip(tooltip);
    button->setFixedSize(32, 28);
    return button;
}

void markDefaultButton(QPushButton* button) {
    // Both flags have to go: with autoDefault left on, a QDialog would make the button its default
    // again when it gets the focus.
    button->setDefault(false);
    button->setAutoDefault(false);
    const QColor blue = PebbloraPalette::blue();
    const qreal alpha = 0.2;  // of the accent over white
    // Mixes the accent into white and gives an opaque colour: a channel of 55 becomes 255 + (55 -
    // 255) * 0.2 = 215.
    const QColor face(qRound(255 + (blue.red() - 255) * alpha),
                      qRound(255 + (blue.green() - 255) * alpha),
                      qRound(255 + (blue.blue() - 255) * alpha));
    QPalette palette = button->palette();
    // The disabled group is left alone, so a disabled button keeps its ordinary face.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Button, face);
    button->setPalette(palette);
}

}  // namespace PebbloraStyle
