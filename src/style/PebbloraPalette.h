#pragma once

#include <QColor>

// The application's eleven fixed light-theme colours. The names are historical and do not
// describe the hues (coral is a saturated blue).
namespace PebbloraPalette {

QColor coral();
QColor teal();
QColor amber();
QColor blue();
QColor window();
QColor tray();
QColor card();
QColor cardMuted();
QColor primaryText();
QColor secondaryText();
QColor tertiaryText();

}  // namespace PebbloraPalette
