#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "host/LocaleEnvironment.h"

// Which of Tesseract's models read the screens: the user's languages, those installed, and
// English; or the models a setting names.
namespace RecognitionLanguages {

inline constexpr char kEnglish[] = "eng";
// English and at most two of the user's languages: each model costs recognition time.
inline constexpr qsizetype kMostChosen = 3;

struct Choice {
    QString languages;     // for Tesseract's Init: "deu+eng"
    QStringList messages;  // log lines: the choice, and any model that is missing
};

// The choice from the locale variables (LANGUAGE, then the first set of LC_ALL,
// LC_MESSAGES, LANG), the models installed and the "recognitionLanguages" setting, which
// overrides the locale for every model it names that is installed.
Choice choose(const host::LocaleEnvironment& environment, const QStringList& installed,
              const std::optional<QString>& setting);

// The model for a locale name ("de_DE.UTF-8" -> "deu", "sr_RS@latin" -> "srp_latn"); empty
// for C, POSIX and languages Tesseract has no model for.
QString modelForLocale(const QString& locale);

// The Debian package that installs a model ("chi_sim" -> "tesseract-ocr-chi-sim").
QString packageFor(const QString& model);

// The choice for this process: its environment, the installed Tesseract, the setting.
Choice atLaunch();

}  // namespace RecognitionLanguages
