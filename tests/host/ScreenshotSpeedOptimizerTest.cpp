/*
 * Checks how the show-thumbnail setting of the screenshot preferences is judged, and how run
 * starts an external command. The setting is stored through Preferences and then judged by
 * isAppleThumbnailDisabled, which has to see each new value at once. The run tests look at the log
 * and at the file a small script writes.
 */
#include "host/ScreenshotSpeedOptimizer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonValue>

#include "host/Preferences.h"
#include "support/TestSupport.h"

using namespace testing_support;

TEST(ScreenshotSpeedOptimizer, OnlyAnExplicitTrueKeepsTheThumbnailOn) {
    const host::Preferences domain = screenshotPreferences();
    const QString key = QStringLiteral("show-thumbnail");
    // A number counts by its value, so 1 keeps the thumbnail and 0 does not. A string never keeps
    // it, not even "true".
    const struct {
        std::optional<QJsonValue> stored;
        bool disabled;
    } cases[] = {
        {std::nullopt, true},
        {QJsonValue(true), false},
        {QJsonValue(false), true},
        {QJsonValue(1), false},
        {QJsonValue(0), true},
        {QJsonValue(QStringLiteral("true")), true},
        {QJsonValue(QStringLiteral("")), true},
    };
    for (const auto& c : cases) {
        // The absent case has to remove the key, because the file may still hold a value stored
        // earlier.
        if (c.stored)
            ASSERT_TRUE(domain.setObject(key, *c.stored));
        else
            ASSERT_TRUE(domain.remove(key));
        EXPECT_EQ(host::ScreenshotSpeedOptimizer::isAppleThumbnailDisabled(), c.disabled)
            << (c.stored ? c.stored->toVariant().toString().toStdString() : "absent");
    }
    QDir().mkpath(host::preferencesDirectory());
    // The text breaks off inside the word true, so a reader that guessed at the rest would find
    // the thumbnail on.
    ASSERT_TRUE(testing_support::writeFile(domain.filePath(), "{ \"show-thumbnail\": tr"));
    EXPECT_TRUE(host::ScreenshotSpeedOptimizer::isAppleThumbnailDisabled())
        << "a damaged file reads as empty";
}

// The commands it runs.
TEST(ScreenshotSpeedOptimizer, MissingExecutableLogsTheCommandLineAndReturns) {
    clearLog();
    QElapsedTimer timer;
    timer.start();
    host::ScreenshotSpeedOptimizer::run(QStringLiteral("/nonexistent/tool"),
                                        {QStringLiteral("write"), QStringLiteral("a b")});
    // Shows that run does not go on waiting for a program that never started.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(logMessages(),
              QStringList{QStringLiteral("command failed /nonexistent/tool write a b")});
}

TEST(ScreenshotSpeedOptimizer, EachArgumentReachesTheChildWholeAndNoShellIsInvolved) {
    clearLog();
    const QString out = makeTempDir() + QStringLiteral("/args");
    const QString script = makeTempDir() + QStringLiteral("/print-args");
    ASSERT_TRUE(writeFile(script,
                          "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '[%s]\\n' "
                          "\"$a\" >> \"$out\"; done\nexit 3\n"));
    QFile::setPermissions(script,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The quotes and the $( ) would be changed or carried out by a shell, so getting them back as
    // typed shows that none took part.
    host::ScreenshotSpeedOptimizer::run(
        script, {out, QStringLiteral("/My Shots/x"), QStringLiteral("it's \"quoted\""),
                 QStringLiteral("$(touch pwned)"), QStringLiteral("")});
    // The child has exited by the time run returns; its failure status is not noticed.
    EXPECT_EQ(readFile(out),
              QByteArray("[/My Shots/x]\n[it's \"quoted\"]\n[$(touch pwned)]\n[]\n"));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}
