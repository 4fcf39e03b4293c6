/*
 * Checks how argument lists become an outcome, a command and a platform flag. A table feeds lists
 * straight to CommandLine::parse, without a program name in front. The second test takes the Exec
 * lines of the desktop entry through the same parser, so a launcher action and the options the
 * program accepts cannot drift apart unnoticed.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using Command = host::SingleInstance::Command;
using Outcome = CommandLine::Outcome;

TEST(CommandLine, OptionsAreCommandsAndQtsOwnOptionsPassThrough) {
    struct Case {
        QStringList arguments;
        Outcome outcome;
        Command command;
        // True for both spellings in the table, "-platform wayland" and "--platform=offscreen";
        // other Qt options such as "-style" leave it false.
        bool platformChosen;
    };
    // An option that takes a value uses up the next word, so "fusion" after "-style" is no stray
    // argument, while "shot.png" alone is a usage error and so is "-platform" with nothing after
    // it. Two commands conflict even when they are the same one twice.
    const Case cases[] = {
        {{}, Outcome::run, Command::reopen, false},
        {{QStringLiteral("--show-status")}, Outcome::run, Command::showStatus, false},
        {{QStringLiteral("--show-recent")}, Outcome::run, Command::showRecent, false},
        {{QStringLiteral("--quit")}, Outcome::run, Command::quit, false},
        {{QStringLiteral("--help")}, Outcome::help, Command::reopen, false},
        {{QStringLiteral("-h")}, Outcome::help, Command::reopen, false},
        {{QStringLiteral("-platform"), QStringLiteral("wayland")},
         Outcome::run,
         Command::reopen,
         true},
        {{QStringLiteral("--platform=offscreen"), QStringLiteral("--quit")},
         Outcome::run,
         Command::quit,
         true},
        {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-reverse"),
          QStringLiteral("--show-recent")},
         Outcome::run,
         Command::showRecent,
         false},
        {{QStringLiteral("--frobnicate")}, Outcome::usageError, Command::reopen, false},
        {{QStringLiteral("--quit=now")}, Outcome::usageError, Command::reopen, false},
        {{QStringLiteral("-reverse=1")}, Outcome::usageError, Command::reopen, false},
        {{QStringLiteral("--show-status"), QStringLiteral("--quit")},
         Outcome::usageError,
         Command::reopen,
         false},
        {{QStringLiteral("--quit"), QStringLiteral("--quit")},
         Outcome::usageError,
         Command::reopen,
         false},
        {{QStringLiteral("shot.png")}, Outcome::usageError, Command::reopen, false},
        {{QStringLiteral("-platform")}, Outcome::usageError, Command::reopen, false},
        {{QStringLiteral("-")}, Outcome::usageError, Command::reopen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.outcome, c.outcome);
        // After a usage error only the message counts; the command and flag in those rows are
        // fillers and are not compared.
        if (c.outcome == Outcome::usageError) {
            EXPECT_FALSE(line.error.isEmpty());
            continue;
        }
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(line.platformChosen, c.platformChosen);
    }
}

TEST(CommandLine, EveryActionOfTheDesktopEntryRunsOneKnownCommand) {
    const QString entry = QString::fromUtf8(testing_support::readFile(
        QStringLiteral(PEBBLORA_SOURCE_DIR "/resources/org.pebblora.Pebblora.desktop")));
    ASSERT_FALSE(entry.isEmpty());
    QList<Command> commands;
    QString group;
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        // The last section header seen, kept so that a failure says which action it belongs to.
        if (line.startsWith(QLatin1Char('['))) group = line;
        if (!line.startsWith(QLatin1String("Exec="))) continue;
        // "Exec=pebblora --quit" gives the words "pebblora" and "--quit"; taking the first off
        // leaves what parse expects.
        QStringList words = line.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(words.takeFirst(), QStringLiteral("pebblora")) << group.toStdString();
        const CommandLine parsed = CommandLine::parse(words);
        ASSERT_EQ(parsed.outcome, Outcome::run) << group.toStdString();
        commands << parsed.command;
    }
    // The comparison includes order and number, so adding, removing or moving an action in the
    // entry means changing this list too.
    EXPECT_EQ(commands, (QList<Command>{Command::reopen, Command::showStatus, Command::showRecent,
                                        Command::quit}));
}
