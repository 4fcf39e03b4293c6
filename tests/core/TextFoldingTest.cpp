#include "core/TextFolding.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

// The folding that application names and screen words share.
TEST(TextFolding, CaseAndAccentsGoLettersOfEveryScriptStay) {
    const struct {
        QString text;
        QString folded;
    } cases[] = {
        {QStringLiteral("Résumé"), QStringLiteral("resume")},
        {QStringLiteral("ÜBER"), QStringLiteral("uber")},
        // Composed and decomposed accents fold alike.
        {QStringLiteral("CAFÉ"), QStringLiteral("cafe")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("cafe")},
        {QStringLiteral("Fïnder"), QStringLiteral("finder")},
        // Blanks and hyphens are the callers' business.
        {QStringLiteral("Control-Center Now"), QStringLiteral("control-center now")},
        {QStringLiteral("Отчёт"), QStringLiteral("отчет")},
        // A vowel sign is a mark of its own, not an accent: the word keeps it.
        {QStringLiteral("हिंदी"), QStringLiteral("हिंदी")},
        {QStringLiteral("日本語"), QStringLiteral("日本語")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFolding::folded(c.text), c.folded) << c.text.toStdString();
}
