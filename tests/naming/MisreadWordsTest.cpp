// How misread words are told apart and put right, from tables of what the recognizer made of
// real screens.

#include <gtest/gtest.h>

#include "naming/MisreadWords.h"

namespace {

// A mark is short and in capitals, and a closing bracket does not spoil it: "FILL)" passes. Six
// capitals as in "UNABLE" are already a word, and a lower-case letter or a lone "--" rules a mark
// out.
TEST(MisreadWords, ShortCapitalsAreMarks) {
    for (const char* mark : {"PEE", "FILL)", "OOO", "A"})
        EXPECT_TRUE(MisreadWords::looksLikeMark(QString::fromLatin1(mark))) << mark;
    for (const char* word : {"Pee", "UNABLE", "fill", "9/tcp", "--", "USB3x"})
        EXPECT_FALSE(MisreadWords::looksLikeMark(QString::fromLatin1(word))) << word;
}

TEST(MisreadWords, APathsMisreadSlashIsPutBack) {
    // The text as recognized and the text expected back; where both are equal, the word must be
    // left alone.
    struct Case {
        const char* read;
        const char* meant;
    };
    // The list type is spelled out because a bare braced list gives the loop nothing to deduce
    // Case from.
    for (const Case& c : std::initializer_list<Case>{
             {"Jusr/share/doc/", "/usr/share/doc/"},
             {"lusr/lib/python3", "/usr/lib/python3"},
             {"|etc/apt/sources.list", "/etc/apt/sources.list"},
             {"/usr/share/doc/", "/usr/share/doc/"},
             {"Java/Kotlin", "Java/Kotlin"},
             {"Jobs", "Jobs"},
             {"src/naming/Foo.cpp", "src/naming/Foo.cpp"},
         })
        EXPECT_EQ(MisreadWords::withLeadingSlashRestored(QString::fromLatin1(c.read)),
                  QString::fromLatin1(c.meant))
            << c.read;
}

TEST(MisreadWords, AnMReadForRnIsSplitWhereTheDictionaryKnowsTheWord) {
    // Stands in for the dictionary, so the result depends on these three words only. "kemel"
    // becomes "kernel" because the split form is listed, while no split of "mmap" is, so it stays.
    const auto isWord = [](const QString& w) {
        return QStringList{QStringLiteral("kernel"), QStringLiteral("alternatives"),
                           QStringLiteral("modern")}
            .contains(w);
    };
    struct Case {
        const char* read;
        const char* meant;
    };
    for (const Case& c : std::initializer_list<Case>{{"kemel", "kernel"},
                                                     {"altematives", "alternatives"},
                                                     {"modem", "modern"},
                                                     {"mmap", "mmap"},
                                                     {"argparse", "argparse"}})
        EXPECT_EQ(MisreadWords::withRnRestored(QString::fromLatin1(c.read), isWord),
                  QString::fromLatin1(c.meant))
            << c.read;
}

TEST(MisreadWords, AnIconsBracketTakesItsLabelAlong) {
    // A word is dropped for a bracket that is never closed, as "[rete" or a lone "(". In "[see",
    // "below]" the closing bracket comes a word later, so both stay, as do words closed within
    // themselves.
    struct Case {
        QStringList read;
        QStringList kept;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{"[rete", ">", "Places"}, {">", "Places"}},
             {{"{oa", "Places"}, {"Places"}},
             {{"[see", "below]", "now"}, {"[see", "below]", "now"}},
             {{"(bookworm)", "(", "x"}, {"(bookworm)", "x"}},
             {{"print(x)", "ok"}, {"print(x)", "ok"}},
             {{"[1]", "Index"}, {"[1]", "Index"}},
         })
        EXPECT_EQ(MisreadWords::withoutIconBrackets(c.read), c.kept)
            << c.read.join(' ').toStdString();
}

}  // namespace
