#include "core/TextFolding.h"

#include <QChar>
#include <QList>
#include <QLocale>

namespace TextFolding {

QString folded(const QString& text) {
    // Case first (locale-aware through ICU), then diacritics: decompose, drop the combining
    // marks that sit on a letter (accents, dots, cedillas), compose again.
    const QString lower = QLocale().toLower(text).toCaseFolded();
    const QList<uint> decomposed = lower.normalized(QString::NormalizationForm_D).toUcs4();
    QList<char32_t> kept;
    kept.reserve(decomposed.size());
    for (uint codePoint : decomposed) {
        if (QChar::category(codePoint) == QChar::Mark_NonSpacing &&
            QChar::combiningClass(codePoint) != 0)
            continue;
        kept.append(codePoint);
    }
    return QString::fromUcs4(kept.constData(), kept.size())
        .normalized(QString::NormalizationForm_C)
        .toLower();
}

}  // namespace TextFolding
