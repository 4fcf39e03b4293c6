#pragma once

#include <QString>

namespace TextFolding {

// Case and diacritics folded in the current locale, then lower-cased: "Résumé" and "RESUME"
// both become "resume". Only marks that sit on a letter go (accents, dots, cedillas), so the
// vowel signs of Indic scripts stay and their words keep their letters.
QString folded(const QString& text);

}  // namespace TextFolding
