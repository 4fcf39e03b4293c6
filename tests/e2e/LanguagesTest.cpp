// Screens in the user's language are read with that language's model, chosen at launch from
// the locale or the setting, and named with their folded words.

#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "RunningApp.h"
#include "Screenshots.h"
#include "support/TestSupport.h"

using e2e::dropScreenshot;
using e2e::pictures;
using e2e::renderScreenshot;
using namespace testing_support;

namespace {

// Holds ß, which stays in the file name, and umlauts, which are folded: `Öffnungszeiten` becomes
// `offnungszeiten`.
const QStringList kGerman{QStringLiteral("Straßenverkehrsamt Öffnungszeiten"),
                          QStringLiteral("Gebühren für Führerscheine")};
const QStringList kFrench{QStringLiteral("Réservation hôtelière"),
                          QStringLiteral("Numéro de téléphone")};

// One launch and one screenshot: what the application is told about languages, what is on the
// screen, and the log line and file name that must follow.
struct LanguageCase {
    const char* name;
    const char* locale;
    // Without a value the setting is not written at all, so the locale alone decides.
    std::optional<const char*> setting;  // recognitionLanguages
    const QStringList* screen;
    const char* languages;  // as the log says them
    const char* filename;
};

// GoogleTest finds this by its name and argument type and prints the case's name in messages in
// place of its raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

// Each screen appears with its own model and without it, so the differing file names show which
// model did the reading. With German, the first three words give
// `straßenverkehrsamt-offnungszeiten-gebuhren`. The last case has the C locale but expects the
// French result, which proves that the setting wins over the locale.
const LanguageCase kCases[] = {
    {"GermanLocale", "de_DE.UTF-8", std::nullopt, &kGerman, "deu+eng",
     "straßenverkehrsamt-offnungszeiten-gebuhren.png"},
    // The English model misreads the words with ß and ô, unsure of them: they are left out.
    {"GermanScreenUnderC", "C", std::nullopt, &kGerman, "eng",
     "offnungszeiten-fur-fuhrerscheine.png"},
    {"FrenchLocale", "fr_FR.UTF-8", std::nullopt, &kFrench, "fra+eng",
     "reservation-hoteliere-numero.png"},
    {"FrenchScreenUnderC", "C", std::nullopt, &kFrench, "eng", "reservation-numero-telephone.png"},
    {"FrenchFromTheSetting", "C", "fra+eng", &kFrench, "fra+eng",
     "reservation-hoteliere-numero.png"},
};

class Languages : public e2e::RunningAppTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(Languages, TheScreenIsNamedWithTheWordsOfItsLanguage) {
    const LanguageCase& c = GetParam();
    // The locale and the setting must both be in place before `launch()`, since the languages are
    // chosen at startup.
    home.locale = QString::fromLatin1(c.locale);
    if (c.setting) {
        ASSERT_EQ(home.defaults({QStringLiteral("write"), QStringLiteral("org.pebblora.Pebblora"),
                                 QStringLiteral("recognitionLanguages"),
                                 QString::fromLatin1(*c.setting)}),
                  0);
    }

    ASSERT_TRUE(launch());
    // Waits for the line with any languages, then compares the whole line, so a wrong choice fails
    // at once and shows the log.
    ASSERT_TRUE(app->waitForLog(QStringLiteral("recognition languages ")));
    EXPECT_TRUE(home.logMessages().contains(QStringLiteral("recognition languages ") +
                                            QString::fromLatin1(c.languages)))
        << home.logMessages().join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(dropScreenshot(folder, QStringLiteral("Screenshot from 2026-12-18 10-00-00.png"),
                               renderScreenshot(*c.screen)));
    // Read as UTF-8 because the German name contains ß; the locale and language codes are plain
    // ASCII.
    const QString expected = QString::fromUtf8(c.filename);
    EXPECT_TRUE(waitUntil([&] { return pictures(folder) == QStringList{expected}; },
                          std::chrono::seconds(30)))
        << pictures(folder).join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, Languages, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique, so a new case has to keep to that.
                             return std::string(info.param.name);
                         });

// A plain test on the parameterized fixture: it runs once and has no case, so `GetParam()` must
// not be called in it.
TEST_F(Languages, AMissingModelIsNamedWithItsPackage) {
    home.locale = QStringLiteral("pl_PL.UTF-8");
    ASSERT_TRUE(launch());
    ASSERT_TRUE(app->waitForLog(QStringLiteral("recognition languages ")));
    const QStringList log = home.logMessages();
    EXPECT_TRUE(
        log.contains(QStringLiteral("recognition model missing pol, install tesseract-ocr-pol")))
        << log.join(QLatin1Char('\n')).toStdString();
    // An exact match on the line: with the Polish model absent, English is used alone, not
    // `pol+eng`.
    EXPECT_TRUE(log.contains(QStringLiteral("recognition languages eng")));
}

}  // namespace
