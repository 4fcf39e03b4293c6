/*
 * Checks the typed settings against the preference file beneath them. Values go in through one
 * side and are read back through the other, so both the enum and the stored string are covered.
 * Missing or unknown values read as the default, and a write that fails leaves one log line. The
 * last test fixes the order of the options, on which titles and menu indices depend.
 */
#include "core/PebbloraSettings.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QJsonValue>

#include "host/Preferences.h"
#include "support/TestSupport.h"

namespace {

// Opens the same store that PebbloraSettings uses, so a test can plant raw values or see what was
// written.
host::Preferences prefs() {
    return host::Preferences::standard();
}

}  // namespace

// Clears nothing itself, so it needs a store that is still empty when it begins.
TEST(PebbloraSettings, FreshInstallReadsDefaultsAndWritesNothing) {
    EXPECT_EQ(PebbloraSettings::copyBehavior(), CopyBehavior::none);
    EXPECT_EQ(PebbloraSettings::trayDuration(), TrayDuration::sixtySeconds);
    EXPECT_EQ(PebbloraSettings::trayPosition(), TrayPosition::bottomRight);
    // Reading a default must not store it, or a later change of that default would not reach users
    // who never chose.
    EXPECT_TRUE(prefs().all().isEmpty());
}

// A value counts when type, case and blanks all match. "Image", "topLeft " with its blank, a
// boolean and the number 3 all read as the default, and 3 is not taken as an index although index
// 3 is topLeft.
TEST(PebbloraSettings, StoredValuesMatchRawValuesExactly) {
    const struct {
        const char* key;
        QJsonValue stored;
        // Returns a bool because the three settings have different enum types, which one table
        // could not hold as expected values.
        std::function<bool()> reads;
    } cases[] = {
        {"copyBehavior", QStringLiteral("Image"),
         [] { return PebbloraSettings::copyBehavior() == CopyBehavior::none; }},
        {"copyBehavior", QStringLiteral("image"),
         [] { return PebbloraSettings::copyBehavior() == CopyBehavior::image; }},
        {"copyBehavior", true,
         [] { return PebbloraSettings::copyBehavior() == CopyBehavior::none; }},
        {"copyBehavior", QStringLiteral(""),
         [] { return PebbloraSettings::copyBehavior() == CopyBehavior::none; }},
        {"trayDuration", QStringLiteral("15"),
         [] { return PebbloraSettings::trayDuration() == TrayDuration::sixtySeconds; }},
        {"trayDuration", QStringLiteral("untilDismissed"),
         [] { return PebbloraSettings::trayDuration() == TrayDuration::untilDismissed; }},
        {"trayPosition", 3,
         [] { return PebbloraSettings::trayPosition() == TrayPosition::bottomRight; }},
        {"trayPosition", QStringLiteral("topLeft "),
         [] { return PebbloraSettings::trayPosition() == TrayPosition::bottomRight; }},
    };
    for (const auto& c : cases) {
        // ASSERT, because after a failed write the read would judge the value of an earlier row.
        ASSERT_TRUE(prefs().setObject(QString::fromLatin1(c.key), c.stored));
        EXPECT_TRUE(c.reads()) << c.key << " = " << c.stored.toVariant().toString().toStdString();
    }
}

TEST(PebbloraSettings, WritingStoresTheRawValueString) {
    // The stored form is the name of the case and not its number, so stored choices do not depend
    // on the order of the enum.
    PebbloraSettings::setTrayPosition(TrayPosition::topLeft);
    EXPECT_EQ(prefs().string(QStringLiteral("trayPosition")), QStringLiteral("topLeft"));
    EXPECT_EQ(PebbloraSettings::trayPosition(), TrayPosition::topLeft);
    PebbloraSettings::setCopyBehavior(CopyBehavior::imageAndFile);
    EXPECT_EQ(prefs().string(QStringLiteral("copyBehavior")), QStringLiteral("imageAndFile"));
    PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
    EXPECT_EQ(prefs().string(QStringLiteral("trayDuration")), QStringLiteral("fifteenSeconds"));
}

TEST(PebbloraSettings, RecognitionLanguagesAreAStringOrNothing) {
    const QString key = QStringLiteral("recognitionLanguages");
    // Makes the missing key the first case, whatever was stored before.
    ASSERT_TRUE(prefs().remove(key));
    EXPECT_EQ(PebbloraSettings::recognitionLanguages(), std::nullopt);
    // Empty and blank strings and values of another type all count as not set, the same as a
    // missing key.
    for (const QJsonValue& stored :
         {QJsonValue(QStringLiteral("")), QJsonValue(QStringLiteral("  ")), QJsonValue(true),
          QJsonValue(3)}) {
        ASSERT_TRUE(prefs().setObject(key, stored));
        EXPECT_EQ(PebbloraSettings::recognitionLanguages(), std::nullopt)
            << stored.toVariant().toString().toStdString();
    }
    PebbloraSettings::setRecognitionLanguages(QStringLiteral("deu+eng"));
    EXPECT_EQ(prefs().string(key), QStringLiteral("deu+eng"));
    EXPECT_EQ(PebbloraSettings::recognitionLanguages(), QStringLiteral("deu+eng"));
    // Leaves no language choice behind for tests that run later in the same process.
    ASSERT_TRUE(prefs().remove(key));
}

TEST(PebbloraSettings, AFailedWriteIsLoggedOnceWithItsKey) {
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(prefs().filePath()));
    // The log line ends with the path of the file, after the key: "settings write failed
    // copyBehavior " and then the path.
    const QString where = QStringLiteral(" ") + prefs().filePath();
    const struct {
        QString key;
        std::function<void()> write;
    } cases[] = {
        {QStringLiteral("copyBehavior"),
         [] { PebbloraSettings::setCopyBehavior(CopyBehavior::file); }},
        {QStringLiteral("trayDuration"),
         [] { PebbloraSettings::setTrayDuration(TrayDuration::untilDismissed); }},
        {QStringLiteral("trayPosition"),
         [] { PebbloraSettings::setTrayPosition(TrayPosition::topLeft); }},
        {QStringLiteral("recognitionLanguages"),
         [] { PebbloraSettings::setRecognitionLanguages(QStringLiteral("eng")); }},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the comparison with a one-element list proves that a failure is
        // logged once and not once per attempt so far.
        testing_support::clearLog();
        c.write();
        EXPECT_EQ(testing_support::logMessages(),
                  QStringList{QStringLiteral("settings write failed ") + c.key + where});
    }

    // A write that succeeds says nothing.
    ASSERT_TRUE(QDir(prefs().filePath()).removeRecursively());
    // With the folder gone the file can be created again, and the log is emptied so that just the
    // next write is judged.
    testing_support::clearLog();
    PebbloraSettings::setTrayPosition(TrayPosition::topLeft);
    EXPECT_EQ(PebbloraSettings::trayPosition(), TrayPosition::topLeft);
    EXPECT_TRUE(testing_support::logMessages().isEmpty());
}

// kAllCases gives the order in which indices are counted, so reordering an enum changes what a
// menu index means. The titles are compared as whole lists to catch a moved, added or missing
// case.
TEST(PebbloraSettings, CasesTitlesAndIndicesInDeclarationOrder) {
    QStringList titles;
    for (TrayPosition p : PebbloraSettingOption<TrayPosition>::kAllCases) titles << title(p);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Bottom-right"), QStringLiteral("Top-right"),
                                   QStringLiteral("Bottom-left"), QStringLiteral("Top-left")}));
    titles.clear();
    for (CopyBehavior c : PebbloraSettingOption<CopyBehavior>::kAllCases) titles << title(c);
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Do nothing"), QStringLiteral("Copy picture"),
                           QStringLiteral("Copy file"), QStringLiteral("Copy picture + file")}));
    titles.clear();
    for (TrayDuration d : PebbloraSettingOption<TrayDuration>::kAllCases) titles << title(d);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("15 seconds"), QStringLiteral("60 seconds"),
                                   QStringLiteral("Until dismissed")}));

    // Indices start at 0, so 2 is the third position. The four positions end at 3, so 4 gives the
    // default passed in, and so does -1.
    EXPECT_EQ(fromIndex(2, PebbloraSettings::kDefaultTrayPosition), TrayPosition::bottomLeft);
    EXPECT_EQ(fromIndex(4, PebbloraSettings::kDefaultTrayPosition), TrayPosition::bottomRight);
    EXPECT_EQ(fromIndex(-1, PebbloraSettings::kDefaultCopyBehavior), CopyBehavior::none);
    EXPECT_EQ(fromRawValue<TrayDuration>(QStringLiteral("fifteenSeconds")),
              TrayDuration::fifteenSeconds);
    // An unknown raw value gives an empty result instead of a default, so the caller decides what
    // to fall back to.
    EXPECT_FALSE(fromRawValue<TrayDuration>(QStringLiteral("FifteenSeconds")));
}
