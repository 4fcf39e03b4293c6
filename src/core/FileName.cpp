/*
 * Splits, numbers and cleans file names by working on strings alone. Cleaning and numbering both
 * build on the same split, so they agree on what counts as an extension. In cleaning, base and
 * extension go separate ways: the base is folded and reduced to hyphenated pieces, the extension
 * is only trimmed, stripped of control characters and lower-cased.
 */
#include "core/FileName.h"

#include <QChar>
#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>

#include "core/TextFolding.h"

namespace FileName {
namespace {

constexpr qsizetype kSanitizedPiecesKept = 8;
constexpr qsizetype kSanitizedBaseLength = 58;
const QLatin1Char kSeparator('-');

// Marks count as part of a word: folding leaves some of them in place, and treating those as
// separators would break words apart.
bool isAlphanumericCodePoint(char32_t codePoint) {
    switch (QChar::category(codePoint)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            return true;
        default:
            return false;
    }
}

// Counts whole graphemes, so a letter is never cut off from its combining marks. The result can
// therefore hold more than `count` QChars.
QString leftCharacters(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype i = 0; i < count; ++i) {
        // The text ran out before `count` characters, so it is returned whole.
        if (finder.toNextBoundary() == -1) return text;
    }
    return text.left(finder.position());
}

// Blanks around an extension are dropped and control characters separate, as in the base
// name: "PNG " stays a picture's extension, and "t\0xt" never reaches the file system, which
// would cut the name at the NUL.
QString cleanedExtension(const QString& extension) {
    QString text = extension;
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = kSeparator;
    QStringList pieces;
    for (const QString& piece : text.split(kSeparator)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) pieces.append(trimmed);
    }
    return pieces.join(kSeparator).toLower();
}

}  // namespace

Parts split(const QString& path) {
    QString name = path;
    while (name.size() > 1 && name.endsWith(QLatin1Char('/'))) name.chop(1);
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers no dot (-1) and a leading one (0): ".profile" and "notes." are all base, while
    // "a.tar.gz" splits into "a.tar" and "gz".
    if (dot <= 0 || dot == name.size() - 1) return {name, {}};
    return {name.left(dot), name.mid(dot + 1)};
}

QString numbered(const QString& name, qint64 n) {
    if (n < 2) return name;
    // The split drops any folders in front, so from 2 on only the last component comes back.
    const Parts parts = split(name);
    QString result = parts.base + kSeparator + QString::number(n);
    if (!parts.extension.isEmpty()) result += QLatin1Char('.') + parts.extension;
    return result;
}

QString sanitize(const QString& proposed, const QString& fallback) {
    const Parts name = split(proposed);
    const Parts fallbackParts = split(fallback);
    QString extension = cleanedExtension(name.extension);
    // An extension made only of blanks, hyphens or control characters also counts as missing.
    if (extension.isEmpty()) extension = cleanedExtension(fallbackParts.extension);

    QString cleaned;
    // Whole code points, since half of a surrogate pair has no letter category and would turn into
    // a hyphen.
    const QList<uint> codePoints = TextFolding::folded(name.base).toUcs4();
    cleaned.reserve(codePoints.size());
    for (uint value : codePoints) {
        const char32_t codePoint = value;
        if (isAlphanumericCodePoint(codePoint))
            cleaned += QString::fromUcs4(&codePoint, 1);
        else
            cleaned += kSeparator;
    }
    // Skipping empty parts merges runs and trims the ends: "My  Shot (1)" becomes "my--shot--1-",
    // then "my-shot-1".
    cleaned =
        cleaned.split(kSeparator, Qt::SkipEmptyParts).mid(0, kSanitizedPiecesKept).join(kSeparator);

    // The fallback's base is used as it stands, neither folded nor shortened.
    QString result =
        cleaned.isEmpty() ? fallbackParts.base : leftCharacters(cleaned, kSanitizedBaseLength);
    if (!extension.isEmpty()) result += QLatin1Char('.') + extension;
    return result;
}

}  // namespace FileName
