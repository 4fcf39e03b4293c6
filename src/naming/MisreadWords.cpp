/*
 * Stateless checks and repairs for single words and for the words of one line; a repair that finds
 * nothing to mend gives its input back.
 */
#include "naming/MisreadWords.h"

#include <QRegularExpression>

bool MisreadWords::looksLikeMark(const QString& word) {
    qsizetype letters = 0;
    for (const QChar c : word) {
        if (!c.isLetter()) continue;
        if (!c.isUpper()) return false;
        ++letters;
    }
    // Digits and signs are skipped uncounted, so "A-1" passes with one letter, while "123" has
    // none and fails.
    return letters > 0 && letters <= 4;
}

QString MisreadWords::withLeadingSlashRestored(const QString& word) {
    // Two slashes at least, so that a word before one ("Java/Kotlin") is left alone.
    static const QRegularExpression misread(QStringLiteral("^[JjIl|]([a-z]+/[^/]+/)"));
    QString repaired = word;
    return repaired.replace(misread, QStringLiteral("/\\1"));
}

QString MisreadWords::withRnRestored(const QString& word,
                                     const std::function<bool(const QString&)>& isWord) {
    for (qsizetype at = word.indexOf(QLatin1Char('m')); at >= 0;
         at = word.indexOf(QLatin1Char('m'), at + 1)) {
        // Splits one "m" at a time, leftmost first, always from the original word, so two splits
        // are never combined.
        const QString candidate = word.left(at) + QStringLiteral("rn") + word.mid(at + 1);
        if (isWord(candidate)) return candidate;
    }
    return word;
}

QStringList MisreadWords::withoutIconBrackets(const QStringList& words) {
    static const QString opening = QStringLiteral("[{(");
    static const QString closing = QStringLiteral("]})");
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // -1 stands for an empty word or one without a leading bracket; both are kept.
        const qsizetype kind = words[i].isEmpty() ? -1 : opening.indexOf(words[i].front());
        bool closed = kind < 0;
        // Brackets are not paired off: in "(a (b)" the one ")" keeps both words.
        for (qsizetype j = i; !closed && j < words.size(); ++j)
            closed = words[j].indexOf(closing[kind], j == i ? 1 : 0) >= 0;
        if (closed) kept.append(words[i]);
    }
    return kept;
}
