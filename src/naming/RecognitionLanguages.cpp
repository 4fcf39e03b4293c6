/*
 * Turns locale names or a configured list into the "+"-joined model string handed to Tesseract,
 * and collects log messages along the way. A choice starts from the setting, if there is one; when
 * that leaves no installed model, the locale variables are mapped to models and filtered by what
 * is installed. Both paths report models that are not installed through the same message builder,
 * which names the packages to install. Apart from constant tables built on first use nothing is
 * kept between calls, so the result depends on the arguments alone, except at launch, where they
 * are gathered from the process's surroundings.
 */
#include "naming/RecognitionLanguages.h"

#include <QHash>
#include <QRegularExpression>

#include "core/PebbloraSettings.h"
#include "host/TessdataFolder.h"

namespace RecognitionLanguages {
namespace {

const QString& englishModel() {
    static const QString model = QString::fromLatin1(kEnglish);
    return model;
}

// ISO 639-1 codes (and the few three-letter codes glibc's locales use) to Tesseract's
// models. Scripts and territories that pick another model are handled in modelForLocale.
const QHash<QString, QString>& models() {
    // Built once, on the first call; C++ makes that initialisation thread-safe, and afterwards the
    // table is only read.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const char* pairs[][2] = {
            {"af", "afr"},
            {"am", "amh"},
            {"ar", "ara"},
            {"as", "asm"},
            {"az", "aze"},
            {"be", "bel"},
            {"bg", "bul"},
            {"bn", "ben"},
            {"bo", "bod"},
            {"br", "bre"},
            {"bs", "bos"},
            {"ca", "cat"},
            {"cs", "ces"},
            {"cy", "cym"},
            {"da", "dan"},
            {"de", "deu"},
            {"dv", "div"},
            {"dz", "dzo"},
            {"el", "ell"},
            {"en", "eng"},
            {"eo", "epo"},
            {"es", "spa"},
            {"et", "est"},
            {"eu", "eus"},
            {"fa", "fas"},
            {"fi", "fin"},
            {"fo", "fao"},
            {"fr", "fra"},
            {"fy", "fry"},
            {"ga", "gle"},
            {"gd", "gla"},
            {"gl", "glg"},
            {"gu", "guj"},
            {"he", "heb"},
            {"hi", "hin"},
            {"hr", "hrv"},
            {"ht", "hat"},
            {"hu", "hun"},
            {"hy", "hye"},
            {"id", "ind"},
            {"is", "isl"},
            {"it", "ita"},
            {"iu", "iku"},
            {"ja", "jpn"},
            {"jv", "jav"},
            {"ka", "kat"},
            {"kk", "kaz"},
            {"km", "khm"},
            {"kn", "kan"},
            {"ko", "kor"},
            {"ku", "kmr"},
            {"ky", "kir"},
            {"la", "lat"},
            {"lb", "ltz"},
            {"lo", "lao"},
            {"lt", "lit"},
            {"lv", "lav"},
            {"mi", "mri"},
            {"mk", "mkd"},
            {"ml", "mal"},
            {"mn", "mon"},
            {"mr", "mar"},
            {"ms", "msa"},
            {"mt", "mlt"},
            {"my", "mya"},
            {"nb", "nor"},
            {"ne", "nep"},
            {"nl", "nld"},
            {"nn", "nor"},
            {"no", "nor"},
            {"oc", "oci"},
            {"or", "ori"},
            {"pa", "pan"},
            {"pl", "pol"},
            {"ps", "pus"},
            {"pt", "por"},
            {"qu", "que"},
            {"ro", "ron"},
            {"ru", "rus"},
            {"sa", "san"},
            {"sd", "snd"},
            {"si", "sin"},
            {"sk", "slk"},
            {"sl", "slv"},
            {"sq", "sqi"},
            {"sr", "srp"},
            {"su", "sun"},
            {"sv", "swe"},
            {"sw", "swa"},
            {"ta", "tam"},
            {"te", "tel"},
            {"tg", "tgk"},
            {"th", "tha"},
            {"ti", "tir"},
            {"tl", "fil"},
            {"to", "ton"},
            {"tr", "tur"},
            {"tt", "tat"},
            {"ug", "uig"},
            {"uk", "ukr"},
            {"ur", "urd"},
            {"uz", "uzb"},
            {"vi", "vie"},
            {"yi", "yid"},
            {"yo", "yor"},
            {"zh", "chi_sim"},
            // Codes glibc still accepts for three of them, and locales named in three letters.
            {"iw", "heb"},
            {"in", "ind"},
            {"ji", "yid"},
            {"fil", "fil"},
            {"chr", "chr"},
        };
        for (const auto& [code, model] : pairs)
            t.insert(QString::fromLatin1(code), QString::fromLatin1(model));
        return t;
    }();
    return table;
}

// The pattern is anchored at both ends, so one slash, dot or hyphen rejects the whole name:
// "chi_sim" passes, "../eng" does not.
bool isPlainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

// gettext's rule: with the C locale, LANGUAGE is not looked at.
bool isCLocale(const QString& locale) {
    // Empty counts as C because it means that none of the locale variables was set. The "C."
    // prefix covers names with a codeset, such as "C.UTF-8".
    return locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX") ||
           locale.startsWith(QLatin1String("C."));
}

// The user's models in their order: LANGUAGE's list, then the locale in force.
QStringList userModels(const host::LocaleEnvironment& environment) {
    // The first variable that is not empty wins, so one set to an empty string counts as unset.
    QString locale = environment.lcAll;
    if (locale.isEmpty()) locale = environment.lcMessages;
    if (locale.isEmpty()) locale = environment.lang;

    QStringList names;
    if (!isCLocale(locale)) names = environment.language.split(QLatin1Char(':'));
    // The locale goes last, behind LANGUAGE's more specific wishes. It can be added even when it
    // is C or empty, since modelForLocale finds no model for those and the loop drops them.
    names << locale;
    QStringList result;
    for (const QString& name : names) {
        const QString model = modelForLocale(name.trimmed());
        // Several names can lead to one model: "de_AT:de:en" with LANG "de_DE.UTF-8" gives deu,
        // eng.
        if (!model.isEmpty() && !result.contains(model)) result << model;
    }
    return result;
}

// Models and packages are listed in the same order. The text in `from` goes between them and
// brings its own leading blank; it is empty when the models come from the locale.
QString missingMessage(const QStringList& missing, const QString& from) {
    QStringList packages;
    for (const QString& model : missing) packages << packageFor(model);
    return QStringLiteral("recognition model missing ") + missing.join(QLatin1Char(' ')) + from +
           QStringLiteral(", install ") + packages.join(QLatin1Char(' '));
}

Choice fromLocale(const host::LocaleEnvironment& environment, const QStringList& installed) {
    QStringList chosen;
    QStringList missing;
    for (const QString& model : userModels(environment)) {
        // English always gets a place, so another language may take only the first two.
        const bool hasRoom = model == englishModel() || chosen.contains(englishModel())
                                 ? chosen.size() < kMostChosen
                                 : chosen.size() < kMostChosen - 1;
        // Skips rather than stops, because English may still follow: for fr, de, es, en the list
        // is full for es at two models, yet eng takes the third place. A model without room is not
        // reported as missing either.
        if (!hasRoom) continue;
        if (installed.contains(model))
            chosen << model;
        else
            missing << model;
    }
    // Added even when it is not installed, so the result is never empty; choose relies on that.
    if (!chosen.contains(englishModel())) chosen << englishModel();
    Choice choice;
    if (!missing.isEmpty()) choice.messages << missingMessage(missing, QString());
    choice.languages = chosen.join(QLatin1Char('+'));
    return choice;
}

}  // namespace

QString modelForLocale(const QString& locale) {
    // language[_territory][.codeset][@modifier]
    QString name = locale;
    QString modifier;
    // The parts are cut from the end backwards. In "sr_RS.UTF-8@latin", cutting at the dot first
    // would lose the modifier, and cutting at the underscore first would leave the codeset in the
    // territory.
    if (const qsizetype at = name.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = name.mid(at + 1).toLower();
        name.truncate(at);
    }
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
    QString territory;
    if (const qsizetype underscore = name.indexOf(QLatin1Char('_')); underscore >= 0) {
        territory = name.mid(underscore + 1).toUpper();
        name.truncate(underscore);
    }
    const QString language = name.toLower();
    const auto found = models().constFind(language);
    // Must come before the special cases, which dereference the entry. An empty name also ends
    // here.
    if (found == models().cend()) return {};

    // Other Chinese territories, or none, fall through to the table: zh_TW gives chi_tra, zh_CN
    // gives chi_sim.
    if (language == QLatin1String("zh") &&
        (territory == QLatin1String("TW") || territory == QLatin1String("HK") ||
         territory == QLatin1String("MO")))
        return QStringLiteral("chi_tra");
    if (language == QLatin1String("sr") && modifier == QLatin1String("latin"))
        return QStringLiteral("srp_latn");
    if ((language == QLatin1String("uz") || language == QLatin1String("az")) &&
        modifier == QLatin1String("cyrillic"))
        return *found + QStringLiteral("_cyrl");
    return *found;
}

QString packageFor(const QString& model) {
    return QStringLiteral("tesseract-ocr-") +
           model.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

Choice choose(const host::LocaleEnvironment& environment, const QStringList& installed,
              const std::optional<QString>& setting) {
    Choice choice;
    if (setting) {
        QStringList kept;
        QStringList missing;
        bool unusable = false;
        for (const QString& piece : setting->split(QLatin1Char('+'))) {
            const QString model = piece.trimmed();
            // Ignores empty pieces, as in "deu++eng", and repeats, so a model is neither loaded
            // nor reported twice.
            if (model.isEmpty() || kept.contains(model) || missing.contains(model)) continue;
            if (!isPlainName(model))
                unusable = true;  // never a path: only names of files in the model folder
            else if (installed.contains(model))
                kept << model;
            else
                missing << model;
        }
        if (!missing.isEmpty())
            choice.messages << missingMessage(missing,
                                              QStringLiteral(" from recognitionLanguages"));
        if (unusable)
            choice.messages << QStringLiteral("recognitionLanguages holds a name that is no model");
        // The setting's order is kept as written, with no limit on the number of models and no
        // English added.
        choice.languages = kept.join(QLatin1Char('+'));
    }
    // Reached without a setting, or when none of its names is usable. Messages about the setting
    // stay, ahead of those from the locale.
    if (choice.languages.isEmpty()) {
        const Choice automatic = fromLocale(environment, installed);
        choice.languages = automatic.languages;
        choice.messages << automatic.messages;
    }
    choice.messages << QStringLiteral("recognition languages ") + choice.languages;
    return choice;
}

Choice atLaunch() {
    return choose(host::localeEnvironment(),
                  host::installedRecognitionModels(host::tessdataDirectory()),
                  PebbloraSettings::recognitionLanguages());
}

}  // namespace RecognitionLanguages
