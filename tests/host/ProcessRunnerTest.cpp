/*
 * Checks how run starts an external command: a program that cannot be started is logged with its
 * command line, and one that can gets its arguments unchanged and is waited for.
 */
#include "host/ScreenshotSpeedOptimizer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "support/TestSupport.h"

using namespace testing_support;

TEST(ScreenshotSpeedOptimizer, MissingExecutableLogsTheCommandLineAndReturns) {
    clearLog();
    QElapsedTimer timer;
    timer.start();
    host::ScreenshotSpeedOptimizer::run(QStringLiteral("/nonexistent/tool"),
                                        {QStringLiteral("write"), QStringLiteral("a b")});
    EXPECT_LT(timer.elapsed(), 5000);
    // The arguments are joined with blanks and not quoted, so "a b" looks like two in the log.
    EXPECT_EQ(logMessages(),
              QStringList{QStringLiteral("command failed /nonexistent/tool write a b")});
}

TEST(ScreenshotSpeedOptimizer, EachArgumentReachesTheChildWholeAndNoShellIsInvolved) {
    clearLog();
    const QString out = makeTempDir() + QStringLiteral("/args");
    const QString script = makeTempDir() + QStringLiteral("/print-args");
    // The script takes its first argument as the output file and writes each other one in brackets
    // on its own line. A split argument would show as two lines, an empty one as [].
    ASSERT_TRUE(writeFile(script,
                          "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '[%s]\\n' "
                          "\"$a\" >> \"$out\"; done\nexit 3\n"));
    QFile::setPermissions(script,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    host::ScreenshotSpeedOptimizer::run(
        script, {out, QStringLiteral("/My Shots/x"), QStringLiteral("it's \"quoted\""),
                 QStringLiteral("$(touch pwned)"), QStringLiteral("")});
    // The child has exited by the time run returns; its failure status is not noticed.
    EXPECT_EQ(readFile(out),
              QByteArray("[/My Shots/x]\n[it's \"quoted\"]\n[$(touch pwned)]\n[]\n"));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}
