/*
 * Drops from a terminal's text the words that are noise, through one shared word filter; a text
 * without the telling character comes back untouched, spacing included.
 */
#include "naming/TerminalText.h"

#include <QRegularExpression>
#include <QSet>

#include "naming/ScreenshotNamer.h"

namespace {

QString keptWords(const QString& text, const auto& dropped) {
    QStringList kept;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!dropped(word)) kept.append(word);
    return kept.join(QLatin1Char(' '));
}

}  // namespace

QString TerminalText::withoutPrompts(const QString& text, const QStringList& machineNames) {
    if (machineNames.isEmpty() || !text.contains(QLatin1Char('@'))) return text;
    QSet<QString> hosts;
    for (const QString& name : machineNames)
        for (const QString& token : ScreenshotNamer::tokens(name)) hosts.insert(token);
    return keptWords(text, [&](const QString& word) {
        const qsizetype at = word.indexOf(QLatin1Char('@'));
        // Covers a word without "@" (-1) and one that begins with it (0): neither has a login, so
        // both stay.
        if (at <= 0) return false;
        const QStringList after = ScreenshotNamer::tokens(word.mid(at + 1));
        // Only the first token after the "@" counts, so a directory that shares the host's name is
        // no match.
        return !after.isEmpty() && hosts.contains(after.first());
    });
}

QString TerminalText::withoutFileModes(const QString& text) {
    // The type, then read, write and execute for the owner, the group and the others; an
    // access list or a security context marks the end.
    static const QRegularExpression mode(
        QStringLiteral("^[-bcdlpsD][-r][-w][-xsS][-r][-w][-xsS][-r][-w][-xtT][.+@]?$"));
    if (!text.contains(QLatin1Char('-'))) return text;
    // The pattern spans the whole word: "-rw-r--r--." goes, "-rw-r--r--x" stays.
    return keptWords(text, [](const QString& word) { return mode.match(word).hasMatch(); });
}
