#include "host/SettingsFilesWatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "support/TestSupport.h"

using namespace testing_support;

TEST(SettingsFilesWatch, TellsOfEachWayAFileChangesAndOfNothingElse) {
    const QString root = makeTempDir(QStringLiteral("config"));
    const QString deep = root + QStringLiteral("/tool/sub/tool.ini");  // its folders not made yet
    const QString flat = root + QStringLiteral("/toolrc");
    host::SettingsFilesWatch watch({deep, flat});
    QSignalSpy changed(&watch, &host::SettingsFilesWatch::changed);
    const auto changesAfter = [&](const std::function<void()>& step) {
        changed.clear();
        step();
        return waitUntil([&] { return !changed.isEmpty(); }, std::chrono::seconds(2));
    };
    const auto quietAfter = [&](const std::function<void()>& step) {
        changed.clear();
        step();
        processEventsFor(std::chrono::milliseconds(300));
        return changed.isEmpty();
    };

    EXPECT_TRUE(quietAfter([&] { writeFile(root + QStringLiteral("/other.ini"), "x"); }));
    EXPECT_TRUE(quietAfter([&] { QDir().mkpath(root + QStringLiteral("/unrelated/sub")); }));
    // Made folder by folder down to the file, each step seen through the one above.
    EXPECT_TRUE(changesAfter([&] { QDir().mkpath(root + QStringLiteral("/tool/sub")); }));
    EXPECT_TRUE(changesAfter([&] { writeFile(deep, "[General]\nsavePath=/a\n"); }));
    EXPECT_TRUE(quietAfter([&] { writeFile(root + QStringLiteral("/tool/sub/other"), "x"); }));
    // Written in place, replaced as atomic writers do, removed.
    EXPECT_TRUE(changesAfter([&] { writeFile(deep, "[General]\nsavePath=/b\n"); }));
    EXPECT_TRUE(changesAfter([&] {
        writeFile(flat + QStringLiteral(".new"), "[Save]\n");
        QFile::rename(flat + QStringLiteral(".new"), flat);
    }));
    EXPECT_TRUE(changesAfter([&] { QFile::remove(flat); }));
    // The folder on the way goes and comes back: still followed.
    EXPECT_TRUE(changesAfter([&] { QDir(root + QStringLiteral("/tool")).removeRecursively(); }));
    EXPECT_TRUE(changesAfter([&] {
        QDir().mkpath(root + QStringLiteral("/tool/sub"));
        writeFile(deep, "[General]\n");
    }));
    EXPECT_TRUE(changesAfter([&] { writeFile(deep, "[General]\nsavePath=/c\n"); }));

    // A burst of changes is told once.
    changed.clear();
    for (int i = 0; i < 20; ++i) writeFile(deep, QByteArray::number(i));
    ASSERT_TRUE(waitUntil([&] { return !changed.isEmpty(); }, std::chrono::seconds(2)));
    processEventsFor(std::chrono::milliseconds(300));  // and no second time after it
    EXPECT_EQ(changed.size(), 1);
}
