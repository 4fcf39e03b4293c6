#include "host/Preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include "support/TestSupport.h"

using host::Preferences;
using namespace testing_support;

namespace {

QString domainFile(const QString& domain) {
    return Preferences::open(domain)->filePath();
}

}  // namespace

TEST(Preferences, StandardDomainLivesUnderXdgConfigHome) {
    EXPECT_EQ(Preferences::standard().filePath(),
              homeDir() + QStringLiteral("/.config/pebblora/org.pebblora.Pebblora.json"));
}

TEST(Preferences, TypedReadsFollowTheAbsentMeansRules) {
    const Preferences prefs = Preferences::standard();
    EXPECT_FALSE(prefs.string(QStringLiteral("k")));
    EXPECT_FALSE(prefs.stringArray(QStringLiteral("k")));
    EXPECT_FALSE(prefs.boolean(QStringLiteral("k")));
    EXPECT_FALSE(prefs.object(QStringLiteral("k")));

    prefs.setString(QStringLiteral("s"), QStringLiteral("false"));
    prefs.setStringArray(QStringLiteral("a"), {QStringLiteral("/x"), QStringLiteral("/y")});
    prefs.setBoolean(QStringLiteral("b"), true);
    prefs.setObject(QStringLiteral("mixed"), QJsonArray{QStringLiteral("x"), 3});

    EXPECT_EQ(prefs.string(QStringLiteral("s")), QStringLiteral("false"));
    EXPECT_FALSE(prefs.string(QStringLiteral("b"))) << "a Boolean is not a string";
    EXPECT_EQ(prefs.stringArray(QStringLiteral("a")),
              (QStringList{QStringLiteral("/x"), QStringLiteral("/y")}));
    EXPECT_FALSE(prefs.stringArray(QStringLiteral("mixed"))) << "not an array of strings";
    EXPECT_FALSE(prefs.stringArray(QStringLiteral("s")));
    EXPECT_TRUE(prefs.boolean(QStringLiteral("b")));
    EXPECT_FALSE(prefs.boolean(QStringLiteral("s"))) << "the string \"false\" reads as false";

    // The object read keeps the type, so a Boolean can be told from a string.
    EXPECT_TRUE(prefs.object(QStringLiteral("b"))->isBool());
    EXPECT_TRUE(prefs.object(QStringLiteral("s"))->isString());

    prefs.remove(QStringLiteral("s"));
    EXPECT_FALSE(prefs.object(QStringLiteral("s")));
    EXPECT_TRUE(prefs.boolean(QStringLiteral("b")));
}

TEST(Preferences, ReadsFreshSoAnotherWriterIsSeenAtOnce) {
    const Preferences a = *Preferences::open(QStringLiteral("com.apple.screencapture"));
    const Preferences b = *Preferences::open(QStringLiteral("com.apple.screencapture"));
    a.setString(QStringLiteral("location"), QStringLiteral("~/Shots"));
    EXPECT_EQ(b.string(QStringLiteral("location")), QStringLiteral("~/Shots"));
}

TEST(Preferences, MalformedFilesReadAsEmptyAndStayUntilTheNextWrite) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", R"({"location": "~/Sh)"},
        {"not an object", R"(["location"])"},
        {"not UTF-8", "{\"location\": \"\xff\xfe\"}"},
        {"garbage", "\x00\x01\x02 binary"},
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("test.malformed");
        const Preferences prefs = *Preferences::open(name);
        QDir().mkpath(host::preferencesDirectory());
        ASSERT_TRUE(writeFile(domainFile(name), c.bytes));
        EXPECT_FALSE(prefs.string(QStringLiteral("location"))) << c.what;
        EXPECT_TRUE(prefs.all().isEmpty()) << c.what;
        EXPECT_EQ(readFile(domainFile(name)), c.bytes) << c.what << ": a read never rewrites";
        prefs.setString(QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(prefs.string(QStringLiteral("k")), QStringLiteral("v")) << c.what;
    }
}

TEST(Preferences, DomainNamesCannotLeaveThePreferencesFolder) {
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "with space"})
        EXPECT_FALSE(Preferences::open(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(Preferences::open(QStringLiteral("com.apple.screencapture")));
}
