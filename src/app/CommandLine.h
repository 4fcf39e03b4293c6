#pragma once

#include <QString>
#include <QStringList>

#include "host/desktop/SingleInstance.h"

// The few options of `pebblora`: each one is a command for the running instance (what the
// desktop entry's actions run), never a setting.
struct CommandLine {
    enum class Outcome {
        run,         // start, or hand `command` to the running instance
        help,        // print the usage and exit 0
        usageError,  // print `error` and the usage, exit 2
    };
    Outcome outcome = Outcome::run;
    host::SingleInstance::Command command = host::SingleInstance::Command::reopen;
    QString error;
    // The user chose Qt's platform with -platform, so we must not choose one.
    bool platformChosen = false;

    // The arguments after the program's name. Qt's own options are let through for Qt.
    static CommandLine parse(const QStringList& arguments);
    static QString usage();
};
