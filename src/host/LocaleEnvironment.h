#pragma once

#include <QString>

namespace host {

// The variables that name the user's languages, as this process was given them.
struct LocaleEnvironment {
    QString language;    // LANGUAGE: a colon-separated list ("de:en")
    QString lcAll;       // LC_ALL
    QString lcMessages;  // LC_MESSAGES
    QString lang;        // LANG
};

LocaleEnvironment localeEnvironment();

}  // namespace host
