#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// What the recognizer makes of screen furniture and of letters that run together, and how a
// word read that way is told apart or put right.
class MisreadWords final {
public:
    // A short word in capitals ("PEE", "FILL"): what a box, a cursor or a column of glyphs
    // reads as, dictionary word or not.
    static bool looksLikeMark(const QString& word);

    // A path whose leading slash was read as a letter of its shape: "Jusr/share/doc/" gives
    // "/usr/share/doc/"; any other word is given back as it is.
    static QString withLeadingSlashRestored(const QString& word);

    // "rn" run together into "m" ("kemel"): the word with one "m" split again where
    // `isWord` knows the result, else the word.
    static QString withRnRestored(const QString& word,
                                  const std::function<bool(const QString&)>& isWord);

    // The line's words less those opening a bracket that nothing later on the line closes:
    // an icon beside a label reads as a bracket glued to it ("[rete", "{oa").
    static QStringList withoutIconBrackets(const QStringList& words);
};
