#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class PaletteView;
class PebbloraLabel;
class QPushButton;
class QWidget;

// The shared pieces our windows are built from. Sizes are in logical pixels, which play
// the part of points.
namespace PebbloraStyle {

// The desktop's UI font at a pixel size and weight.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
// The muted label colour of the light appearance (black at 26 %).
QColor tertiaryLabelColor();
// The colour with the given alpha, whatever alpha it had.
QColor withAlpha(const QColor& color, qreal alpha);
// A symbol drawn in one colour at a square size; a null pixmap for an unknown symbol.
QPixmap tintedSymbol(const QString& symbol, const QColor& color, int size,
                     qreal devicePixelRatio = 1.0);
// The status icon: the symbol in white on a rounded tile of the accent colour, which reads
// on a black panel (swaybar's) as well as on a light one; a null icon for an unknown symbol.
QIcon statusIcon(const QString& symbol);

// A pill-shaped status label.
PebbloraLabel* pill(const QString& text, const QColor& color);
// A card with a tinted symbol, a title and a one-line detail; its size is the container's.
PaletteView* readinessCard(const QString& title, const QString& detail, const QString& symbol,
                           const QColor& color);
// A 22-pixel row: a done/not-done mark and "title - detail".
QWidget* checklistRow(const QString& title, const std::optional<QString>& detail, bool isDone);
// A section heading, in upper case.
PebbloraLabel* sectionLabel(const QString& text);
// Body text.
PebbloraLabel* label(const QString& text);
// A 32 by 28 button showing only the symbol (none when the desktop has no such symbol), named
// by its tooltip for tooltips and screen readers alike.
QPushButton* iconButton(const QString& symbol, const QString& tooltip);
// Marks the button that Return presses with a tinted face. The desktop style would draw
// it with the focus frame, so that Tab onto it would show nothing and another focused
// button would look like a second focus.
void markDefaultButton(QPushButton* button);

}  // namespace PebbloraStyle
