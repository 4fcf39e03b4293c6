// Which recognition models read the screens, from the locale, the installed models and the
// setting.

#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "naming/RecognitionLanguages.h"

namespace {

// One row of the table: the environment, installed models and setting that go in, and the
// languages and log lines that must come out.
struct ChoiceCase {
    const char* name;
    host::LocaleEnvironment environment;
    const char* installed;  // models, separated by blanks
    // Empty when the user has set nothing, which is not the same as a setting that holds only
    // separators.
    std::optional<const char*> setting;
    const char* languages;
    // Complete and in order, since the test compares the whole log and not just single lines.
    QStringList missing;  // log lines before "recognition languages ..."
};

// Found by googletest through the argument's type, so it must stay in the namespace of ChoiceCase.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const ChoiceCase& choiceCase, std::ostream* out) {
    *out << choiceCase.name;
}

// The fields are filled by position: LANGUAGE, LC_ALL, LC_MESSAGES, LANG. Reordering them in
// LocaleEnvironment would silently change what these cases test.
host::LocaleEnvironment lang(const char* value) {
    return {{}, {}, {}, QString::fromLatin1(value)};
}

// LANGUAGE holds several locales in order of preference, separated by colons; LANG is still needed
// beside it, because under the C locale the list is ignored.
host::LocaleEnvironment list(const char* language, const char* langValue) {
    return {QString::fromLatin1(language), {}, {}, QString::fromLatin1(langValue)};
}

// Italian is left out on purpose of the cases that ask for "ita" and expect it to be reported
// missing.
const char* const kSeveral = "chi_sim chi_tra deu eng fra por spa srp srp_latn";

// Shared by the cases where a German locale finds no German model.
const QString kMissingDeu =
    QStringLiteral("recognition model missing deu, install tesseract-ocr-deu");

// From the locale come at most three models, English always among them: "de:fr:es" gives
// deu+fra+eng and Spanish falls out. English keeps its place if listed earlier, as in eng+deu.
// Missing models take up no place: for "de:it:pt_BR" with only eng and por installed, the result
// is por+eng and one line names both missing ones. A setting replaces the locale and gets no
// English added, so "fra" stays "fra". Only when it leaves no usable model does the locale decide,
// and its messages then follow those about the setting.
std::vector<ChoiceCase> choiceCases() {
    return {
        {"Unset", {}, kSeveral, std::nullopt, "eng", {}},
        {"C", lang("C"), kSeveral, std::nullopt, "eng", {}},
        {"CUtf8", lang("C.UTF-8"), kSeveral, std::nullopt, "eng", {}},
        {"Posix", lang("POSIX"), kSeveral, std::nullopt, "eng", {}},
        {"English", lang("en_GB.UTF-8"), kSeveral, std::nullopt, "eng", {}},
        {"German", lang("de_DE.UTF-8"), kSeveral, std::nullopt, "deu+eng", {}},
        {"GermanWithEuro", lang("de_DE@euro"), kSeveral, std::nullopt, "deu+eng", {}},
        {"Brazilian", lang("pt_BR.UTF-8"), kSeveral, std::nullopt, "por+eng", {}},
        {"SimplifiedChinese", lang("zh_CN.UTF-8"), kSeveral, std::nullopt, "chi_sim+eng", {}},
        {"TraditionalChinese", lang("zh_TW.UTF-8"), kSeveral, std::nullopt, "chi_tra+eng", {}},
        {"SerbianLatin", lang("sr_RS@latin"), kSeveral, std::nullopt, "srp_latn+eng", {}},
        {"SerbianCyrillic", lang("sr_RS.UTF-8"), kSeveral, std::nullopt, "srp+eng", {}},
        {"LanguageListInOrder",
         list("fr:de", "de_DE.UTF-8"),
         kSeveral,
         std::nullopt,
         "fra+deu+eng",
         {}},
        {"LanguageListEnglishFirst",
         list("en_GB:de", "en_GB.UTF-8"),
         kSeveral,
         std::nullopt,
         "eng+deu",
         {}},
        {"AtMostThreeWithEnglish",
         list("de:fr:es", "de_DE.UTF-8"),
         kSeveral,
         std::nullopt,
         "deu+fra+eng",
         {}},
        // As gettext: under the C locale every program ignores LANGUAGE.
        {"LanguageListIgnoredUnderC", list("de:fr", "C.UTF-8"), kSeveral, std::nullopt, "eng", {}},
        {"LanguageListIgnoredWhenUnset", list("de:fr", ""), kSeveral, std::nullopt, "eng", {}},
        {"LcAllOverridesLang",
         {{}, QStringLiteral("fr_FR.UTF-8"), {}, QStringLiteral("de_DE.UTF-8")},
         kSeveral,
         std::nullopt,
         "fra+eng",
         {}},
        {"LcAllCOverridesLang",
         {QStringLiteral("de"), QStringLiteral("C"), {}, QStringLiteral("de_DE.UTF-8")},
         kSeveral,
         std::nullopt,
         "eng",
         {}},
        {"LcMessagesOverridesLang",
         {{}, {}, QStringLiteral("fr_FR.UTF-8"), QStringLiteral("de_DE.UTF-8")},
         kSeveral,
         std::nullopt,
         "fra+eng",
         {}},
        {"MissingModel", lang("de_DE.UTF-8"), "eng", std::nullopt, "eng", {kMissingDeu}},
        {"SomeModelsMissing",
         list("de:it:pt_BR", "de_DE.UTF-8"),
         "eng por",
         std::nullopt,
         "por+eng",
         {QStringLiteral("recognition model missing deu ita, install tesseract-ocr-deu "
                         "tesseract-ocr-ita")}},
        {"MissingChineseNamesItsPackage",
         lang("zh_CN.UTF-8"),
         "eng",
         std::nullopt,
         "eng",
         {QStringLiteral("recognition model missing chi_sim, install tesseract-ocr-chi-sim")}},
        {"NoModelKnown", lang("xx_XX.UTF-8"), kSeveral, std::nullopt, "eng", {}},
        {"NothingInstalled", lang("de_DE.UTF-8"), "", std::nullopt, "eng", {kMissingDeu}},
        {"Setting", lang("C"), kSeveral, "deu+eng", "deu+eng", {}},
        {"SettingOverridesTheLocale", lang("de_DE.UTF-8"), kSeveral, "fra", "fra", {}},
        {"SettingWithBlanksAndRepeats", {}, kSeveral, " deu + deu+eng+ ", "deu+eng", {}},
        {"SettingNamesAMissingModel",
         lang("C"),
         kSeveral,
         "deu+ita",
         "deu",
         {QStringLiteral("recognition model missing ita from recognitionLanguages, install "
                         "tesseract-ocr-ita")}},
        {"SettingOfMissingModelsFallsBackToTheLocale",
         lang("de_DE.UTF-8"),
         "deu eng",
         "ita",
         "deu+eng",
         {QStringLiteral("recognition model missing ita from recognitionLanguages, install "
                         "tesseract-ocr-ita")}},
        {"SettingOfMissingModelsWithTheirModelMissingToo",
         lang("de_DE.UTF-8"),
         "eng",
         "ita",
         "eng",
         {QStringLiteral("recognition model missing ita from recognitionLanguages, install "
                         "tesseract-ocr-ita"),
          kMissingDeu}},
        {"SettingNeverAPath",
         lang("C"),
         kSeveral,
         "../../../tmp/evil+eng",
         "eng",
         {QStringLiteral("recognitionLanguages holds a name that is no model")}},
        {"SettingOfSeparatorsOnly", lang("de_DE.UTF-8"), kSeveral, "+ +", "deu+eng", {}},
    };
}

// Carries no state of its own; it only ties the table's rows to the test below.
class RecognitionLanguagesChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(RecognitionLanguagesChoice, ChoosesTheModels) {
    const ChoiceCase& c = GetParam();
    // Empty parts are skipped so that an empty list means no models, not one model without a name.
    const QStringList installed =
        QString::fromLatin1(c.installed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Keeps an absent setting absent; turned into an empty string, it could no longer be told from
    // one that was made.
    const std::optional<QString> setting =
        c.setting ? std::optional<QString>(QString::fromLatin1(*c.setting)) : std::nullopt;

    const RecognitionLanguages::Choice choice =
        RecognitionLanguages::choose(c.environment, installed, setting);
    EXPECT_EQ(choice.languages, QString::fromLatin1(c.languages));
    // The line with the final choice comes last, after everything that was found missing.
    // Comparing whole lists also catches a message too many.
    EXPECT_EQ(choice.messages, c.missing + QStringList{QStringLiteral("recognition languages ") +
                                                       QString::fromLatin1(c.languages)});
}

INSTANTIATE_TEST_SUITE_P(Locales, RecognitionLanguagesChoice, testing::ValuesIn(choiceCases()),
                         [](const testing::TestParamInfo<ChoiceCase>& info) {
                             // Becomes the last part of the test's name, as in
                             // Locales/RecognitionLanguagesChoice.ChoosesTheModels/German.
                             // Googletest accepts only letters, digits and underscores here, and
                             // each name must be unique.
                             return std::string(info.param.name);
                         });

TEST(RecognitionLanguages, LocaleNamesToModels) {
    // The encoding never matters, but the rest may: zh_HK gives chi_tra where plain zh gives
    // chi_sim, and @latin or @cyrillic picks the model of that script. Upper and lower case are
    // alike, so "EN_us" is English. A locale without a model, or a path such as "../eng", gives an
    // empty name.
    const struct {
        const char* locale;
        const char* model;
    } cases[] = {
        {"de", "deu"},
        {"de_AT.UTF-8", "deu"},
        {"fr_CA", "fra"},
        {"pt_BR", "por"},
        {"zh_CN.GB18030", "chi_sim"},
        {"zh_HK.UTF-8", "chi_tra"},
        {"zh", "chi_sim"},
        {"sr@latin", "srp_latn"},
        {"uz_UZ@cyrillic", "uzb_cyrl"},
        {"uz_UZ.UTF-8", "uzb"},
        {"nb_NO.UTF-8", "nor"},
        {"fil_PH", "fil"},
        {"EN_us", "eng"},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
        {"../eng", ""},
        {"xx_YY", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecognitionLanguages::modelForLocale(QString::fromLatin1(c.locale)),
                  QString::fromLatin1(c.model))
            << c.locale;
}

// Debian allows no underscore in a package name, so each one in a model's name becomes a hyphen:
// chi_sim is in tesseract-ocr-chi-sim. The install hints in the log depend on this.
TEST(RecognitionLanguages, PackagesAreDebiansNames) {
    EXPECT_EQ(RecognitionLanguages::packageFor(QStringLiteral("deu")),
              QStringLiteral("tesseract-ocr-deu"));
    EXPECT_EQ(RecognitionLanguages::packageFor(QStringLiteral("chi_sim")),
              QStringLiteral("tesseract-ocr-chi-sim"));
    EXPECT_EQ(RecognitionLanguages::packageFor(QStringLiteral("srp_latn")),
              QStringLiteral("tesseract-ocr-srp-latn"));
}

}  // namespace
