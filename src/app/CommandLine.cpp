/*
 * Turns the arguments after the program's name into one result: a command, a request for help or
 * an error text. The loop tries the program's own options first, then strips the dashes and looks
 * the name up in two lists of Qt options, which are passed over rather than carried out. Whatever
 * matches nothing ends the parse through failure. Nothing is printed or run here.
 */
#include "app/CommandLine.h"

#include <optional>

namespace {

using Command = host::SingleInstance::Command;

// QGuiApplication's and QApplication's own options that take a value.
bool isQtOptionWithValue(const QString& name) {
    // Names stand without dashes and in exact case, since parse strips the dashes before it asks.
    // An option missing from both lists is refused as unknown.
    static const QStringList names{QStringLiteral("platform"),
                                   QStringLiteral("platformpluginpath"),
                                   QStringLiteral("platformtheme"),
                                   QStringLiteral("plugin"),
                                   QStringLiteral("qwindowgeometry"),
                                   QStringLiteral("qwindowtitle"),
                                   QStringLiteral("qwindowicon"),
                                   QStringLiteral("display"),
                                   QStringLiteral("geometry"),
                                   QStringLiteral("title"),
                                   QStringLiteral("name"),
                                   QStringLiteral("style"),
                                   QStringLiteral("stylesheet"),
                                   QStringLiteral("session"),
                                   QStringLiteral("qmljsdebugger")};
    return names.contains(name);
}

bool isQtFlag(const QString& name) {
    static const QStringList names{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"), QStringLiteral("dograb"),
                                   QStringLiteral("sync")};
    return names.contains(name);
}

CommandLine failure(const QString& error) {
    // Starts from a fresh CommandLine, so a command or platform choice read before the error is
    // not passed on.
    CommandLine line;
    line.outcome = CommandLine::Outcome::usageError;
    line.error = error;
    return line;
}

}  // namespace

QString CommandLine::usage() {
    return QStringLiteral("usage: pebblora [--show-status | --show-recent | --quit]");
}

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    bool haveCommand = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        std::optional<Command> command;
        if (arg == QLatin1String("--show-status"))
            command = Command::showStatus;
        else if (arg == QLatin1String("--show-recent"))
            command = Command::showRecent;
        else if (arg == QLatin1String("--quit"))
            command = Command::quit;
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Ends the parse at once: "--quit --help" gives help, and arguments after it are not
            // checked. An error before it has already returned.
            line.outcome = Outcome::help;
            return line;
        }
        if (command) {
            // A repeat counts as a second command, so "--quit --quit" fails too.
            if (haveCommand) return failure(QStringLiteral("only one option at a time"));
            line.command = *command;
            haveCommand = true;
            continue;
        }

        // Qt reads "-name value", "--name value" and "-name=value" itself.
        QString name = arg;
        // Two dashes must be tested first, because "--style" also starts with one and would keep
        // the other.
        if (name.startsWith(QLatin1String("--")))
            name = name.mid(2);
        else if (name.startsWith(QLatin1Char('-')))
            name = name.mid(1);
        else
            return failure(QStringLiteral("unexpected argument '%1'").arg(arg));
        // In "-platform=offscreen" the sign is at index 8, so left(8) leaves "platform". An empty
        // value after the sign still counts as inline.
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool inlineValue = eq >= 0;
        if (inlineValue) name = name.left(eq);
        if (isQtOptionWithValue(name)) {
            if (!inlineValue) {
                if (i + 1 >= arguments.size())
                    return failure(QStringLiteral("option '%1' needs a value").arg(arg));
                // Steps over the value so that it is not parsed: in "-title --quit" the second
                // word is the title, not a command.
                ++i;
            }
            if (name == QLatin1String("platform")) line.platformChosen = true;
            continue;
        }
        // A flag takes no value, so "-sync=1" falls through to the error.
        if (isQtFlag(name) && !inlineValue) continue;
        return failure(QStringLiteral("unknown option '%1'").arg(arg));
    }
    return line;
}
