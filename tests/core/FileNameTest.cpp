/*
 * Pins down how a proposed name becomes a usable file name and how a name is split and numbered.
 * Sanitizing folds case and accents, joins words with hyphens, limits the length and takes from a
 * fallback what the proposal lacks. Splitting parts base and extension at the last dot of the last
 * path component, and numbering puts its suffix between the two. Tables of inputs and results hold
 * the rules, so a change of behaviour shows up as a changed row.
 */
#include "core/FileName.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

// In "Report Q3!.PNG" the base folds to lower case, the blank becomes a hyphen and the trailing
// mark goes, which leaves "report-q3" and "png". At most eight words stay, so ten single letters
// end at "h". The base is then cut at 58 characters: 57 letters and "-bc" make 60, and the cut
// leaves the letters and the hyphen.
TEST(FileName, Sanitize) {
    // Serves two rows in different ways: "Meeting notes" borrows just its extension, while a blank
    // proposal takes the whole name.
    const QString chromeFallback = QStringLiteral("chrome-screen-20240101-101010.png");
    const struct {
        QString proposed;
        // Gives the extension when the proposal has none, and the base when nothing is left of the
        // proposed one. "!!!.jpg" with "Fall Back.png" gives "Fall Back.jpg": the base is taken
        // uncleaned and the proposal's own extension wins.
        QString fallback;
        QString expected;
    } cases[] = {
        {QStringLiteral("Report Q3!.PNG"), QStringLiteral("x.png"),
         QStringLiteral("report-q3.png")},
        {QStringLiteral("Report Q3!.PNG"), QStringLiteral("y"), QStringLiteral("report-q3.png")},
        {QStringLiteral("Meeting notes"), chromeFallback, QStringLiteral("meeting-notes.png")},
        {QStringLiteral("     "), chromeFallback, chromeFallback},
        {QStringLiteral("a b c d e f g h i j"), QStringLiteral("x.png"),
         QStringLiteral("a-b-c-d-e-f-g-h.png")},
        {QStringLiteral("internationalization-localization-globalization-accessibility"),
         QStringLiteral("x.png"),
         QStringLiteral("internationalization-localization-globalization-accessibil.png")},
        // The cut is not trimmed again, so a hyphen may end it.
        {QString(57, QLatin1Char('a')) + QStringLiteral(" bc"), QStringLiteral("x.png"),
         QString(57, QLatin1Char('a')) + QStringLiteral("-.png")},
        // Only the last path component counts.
        {QStringLiteral("../../etc/Passwords.txt"), QStringLiteral("x.png"),
         QStringLiteral("passwords.txt")},
        {QStringLiteral("--Crème   Brûlée--.Png"), QStringLiteral("x.png"),
         QStringLiteral("creme-brulee.png")},
        // Letters, marks and numbers of every script stay; emoji and symbols separate.
        {QStringLiteral("日本語 テスト 🚀 notes"), QStringLiteral("x.png"),
         QStringLiteral("日本語-テスト-notes.png")},
        {QStringLiteral("हिंदी पाठ"), QStringLiteral("x.png"), QStringLiteral("हिंदी-पाठ.png")},
        // A name that cleans to nothing takes the fallback's base name as it stands.
        {QStringLiteral("!!!.jpg"), QStringLiteral("Fall Back.png"),
         QStringLiteral("Fall Back.jpg")},
        {QStringLiteral(".png"), QStringLiteral("x.png"), QStringLiteral("png.png")},
        {QString(), QStringLiteral("x.png"), QStringLiteral("x.png")},
        // Blanks around the extension go; control characters separate there too.
        {QStringLiteral("Quarterly.PNG "), QStringLiteral("x.jpg"),
         QStringLiteral("quarterly.png")},
        {QStringLiteral("Quarterly.\tpng\n"), QStringLiteral("x.jpg"),
         QStringLiteral("quarterly.png")},
        {QStringLiteral("notes.t") + QChar(0) + QStringLiteral("xt"), QStringLiteral("x.png"),
         QStringLiteral("notes.t-xt")},
        {QStringLiteral("no") + QChar(0) + QStringLiteral("tes\x7f.\x01\x1b"),
         QStringLiteral("x.png"), QStringLiteral("no-tes.png")},
        {QStringLiteral("report. "), QStringLiteral("x.jpg"), QStringLiteral("report.jpg")},
        // Found by fuzzing: a blank before a control character stayed at the end.
        {QStringLiteral("Quarterly.PNG \x01"), QStringLiteral("x.jpg"),
         QStringLiteral("quarterly.png")},
        {QStringLiteral("Quarterly &eport.P") + QChar(0) + QStringLiteral("-? ") + QChar(0),
         QStringLiteral("fallback.png"), QStringLiteral("quarterly-eport.p-?")},
    };
    for (const auto& c : cases) {
        // EXPECT lets the remaining rows run after a failure. The message names the proposal, not
        // the fallback, so the first two rows print the same text.
        EXPECT_EQ(FileName::sanitize(c.proposed, c.fallback), c.expected)
            << c.proposed.toStdString();
    }
}

// Unlike sanitizing, these functions keep the case: "/a/b/shot.PNG" numbered 2 is "shot-2.PNG",
// without its folder.
TEST(FileName, SplittingAndNumbering) {
    const struct {
        const char* name;
        const char* base;
        const char* extension;
        // The number goes before the last extension, so "archive.tar.gz" becomes
        // "archive.tar-2.gz". With an empty extension no dot is added, as in "notes-2".
        const char* second;  // numbered 2
    } cases[] = {
        {"report.png", "report", "png", "report-2.png"},
        {"archive.tar.gz", "archive.tar", "gz", "archive.tar-2.gz"},
        {"notes", "notes", "", "notes-2"},
        // A leading or trailing dot is no extension.
        {".hidden", ".hidden", "", ".hidden-2"},
        {"trailing.", "trailing.", "", "trailing.-2"},
        // Only the last path component counts.
        {"/a/b/shot.PNG", "shot", "PNG", "shot-2.PNG"},
        {"folder/", "folder", "", "folder-2"},
    };
    for (const auto& c : cases) {
        const FileName::Parts parts = FileName::split(QString::fromUtf8(c.name));
        EXPECT_EQ(parts.base, QString::fromUtf8(c.base)) << c.name;
        EXPECT_EQ(parts.extension, QString::fromUtf8(c.extension)) << c.name;
        EXPECT_EQ(FileName::numbered(QString::fromUtf8(c.name), 2), QString::fromUtf8(c.second))
            << c.name;
    }
    // Number 1 leaves the name as it is, so the first numbered form is "-2".
    EXPECT_EQ(FileName::numbered(QStringLiteral("report.png"), 1), QStringLiteral("report.png"));
    // Numbers are written in plain decimal without padding.
    EXPECT_EQ(FileName::numbered(QStringLiteral("report.png"), 12),
              QStringLiteral("report-12.png"));
}
