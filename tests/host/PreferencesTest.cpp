/*
 * Checks the settings store, which keeps each domain as a JSON file in the preferences folder.
 * Reads go to the file, so two objects on one domain, or two processes, see each other's changes.
 * A change has to keep the other keys and therefore depends on reading the old content first: a
 * missing or empty file counts as an empty domain, damaged content is set aside, and a file that
 * cannot be read makes the change fail. Two tests run the pebblora-defaults tool from
 * PEBBLORA_BIN_DIR as a second process, so it has to be built beforehand.
 */
#include "host/Preferences.h"

#include <unistd.h>

#include <utility>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/TestSupport.h"

using host::Preferences;
using namespace testing_support;

namespace {

// Uses the result of open without a check, so the name has to be one that open accepts.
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

    // The text is not empty, so a reader that takes any non-empty string as true would fail the
    // Boolean check below.
    ASSERT_TRUE(prefs.setString(QStringLiteral("s"), QStringLiteral("false")));
    ASSERT_TRUE(
        prefs.setStringArray(QStringLiteral("a"), {QStringLiteral("/x"), QStringLiteral("/y")}));
    ASSERT_TRUE(prefs.setBoolean(QStringLiteral("b"), true));
    // One number among the strings: stringArray has to refuse the whole array instead of returning
    // the part that fits.
    ASSERT_TRUE(prefs.setObject(QStringLiteral("mixed"), QJsonArray{QStringLiteral("x"), 3}));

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

    ASSERT_TRUE(prefs.remove(QStringLiteral("s")));
    EXPECT_FALSE(prefs.object(QStringLiteral("s")));
    // Removing one key must leave the others in the file.
    EXPECT_TRUE(prefs.boolean(QStringLiteral("b")));
}

TEST(Preferences, ReadsFreshSoAnotherWriterIsSeenAtOnce) {
    const Preferences a = *Preferences::open(QStringLiteral("com.apple.screencapture"));
    // Both objects exist before the write, so a copy of the values taken on opening would leave b
    // without the new one. The tilde comes back as stored, not expanded.
    const Preferences b = *Preferences::open(QStringLiteral("com.apple.screencapture"));
    ASSERT_TRUE(a.setString(QStringLiteral("location"), QStringLiteral("~/Shots")));
    EXPECT_EQ(b.string(QStringLiteral("location")), QStringLiteral("~/Shots"));
}

TEST(Preferences, MalformedFilesReadAsEmptyAndAreKeptAsideByTheNextWrite) {
    // The cases fail for different reasons: syntax, the type at the top level, the encoding. The
    // last one states its length of 10 bytes because it starts with a NUL; without the length it
    // would be an empty array, and an empty file is not set aside.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated", R"({"location": "~/Sh)"},
        {"not an object", R"(["location"])"},
        {"not UTF-8", "{\"location\": \"\xff\xfe\"}"},
        {"garbage", QByteArray("\x00\x01\x02 binary", 10)},
    };
    const QString name = QStringLiteral("test.malformed");
    const Preferences prefs = *Preferences::open(name);
    const QString file = domainFile(name);
    // The test writes the raw bytes past Preferences, so it has to make the folder itself.
    QDir().mkpath(host::preferencesDirectory());
    // Collects the names expected for the files set aside. The first has no number and later ones
    // count from 2, so the four cases give .malformed, .malformed-2, .malformed-3 and
    // .malformed-4. They stay until the end, since each case has to find the earlier names taken.
    QStringList asides;
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFile(file, c.bytes));
        EXPECT_FALSE(prefs.string(QStringLiteral("location"))) << c.what;
        EXPECT_TRUE(prefs.all().isEmpty()) << c.what;
        EXPECT_EQ(readFile(file), c.bytes) << c.what << ": a read never rewrites";
        EXPECT_TRUE(prefs.setString(QStringLiteral("k"), QStringLiteral("v")));
        EXPECT_EQ(prefs.all().keys(), QStringList{QStringLiteral("k")}) << c.what;
        // What the user had is still there, beside the new file, never over an earlier one.
        asides << file + QStringLiteral(".malformed") +
                      (asides.isEmpty() ? QString() : QStringLiteral("-%1").arg(asides.size() + 1));
        EXPECT_EQ(readFile(asides.last()), c.bytes) << c.what;
    }
    // An empty file holds nothing to keep.
    ASSERT_TRUE(writeFile(file, {}));
    EXPECT_TRUE(prefs.setString(QStringLiteral("k"), QStringLiteral("v")));
    // Number 5 would be the next free name, so its absence shows that nothing was set aside.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".malformed-5")));
    for (const QString& aside : asides) QFile::remove(aside);
}

TEST(Preferences, AFileThatCannotBeReadIsNeverWrittenOver) {
    const Preferences prefs = *Preferences::open(QStringLiteral("test.unreadable"));
    const QString file = prefs.filePath();
    QDir().mkpath(host::preferencesDirectory());

    // Too large to be ours: the recent list at its head must survive any change.
    const QByteArray head = R"({"recentScreenshots": ["/home/me/a.png"]})";
    ASSERT_TRUE(writeFile(file, head));
    // Growing the file fills it with zero bytes, up to 9437184 in all. That would not parse as
    // JSON either, so the later check for a .malformed file shows that a file this large is
    // refused, not treated as damaged.
    ASSERT_TRUE(QFile::resize(file, 9 * 1024 * 1024));
    EXPECT_FALSE(prefs.isReadable());
    // Setting and removing both need the old content to keep the remaining keys, so both have to
    // fail here.
    EXPECT_FALSE(prefs.setString(QStringLiteral("copyBehavior"), QStringLiteral("image")));
    EXPECT_FALSE(prefs.remove(QStringLiteral("recentScreenshots")));
    EXPECT_EQ(QFileInfo(file).size(), 9 * 1024 * 1024);
    EXPECT_EQ(readFile(file).left(head.size()), head);
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".malformed")));
    ASSERT_TRUE(QFile::remove(file));

    // Not a file at all.
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_FALSE(prefs.setBoolean(QStringLiteral("b"), true));
    EXPECT_TRUE(QFileInfo(file).isDir());
    // rmdir takes only an empty folder, so its success also shows that nothing was written inside.
    ASSERT_TRUE(QDir().rmdir(file));
    EXPECT_TRUE(prefs.isReadable()) << "a missing file is an empty domain";
}

TEST(Preferences, TheDefaultsToolFailsAndKeepsAFileItCannotRead) {
    // A file its user cannot read needs a second user: root reads everything.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to act as a second user";
    // The setpriv arguments below spell out the same number; the two have to agree.
    constexpr uid_t kOther = 65534;
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pebblora-other-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    const QString folder = home.path() + QStringLiteral("/config/pebblora");
    ASSERT_TRUE(QDir().mkpath(folder));
    // QTemporaryDir makes its folder for the owner alone, so the second user could not enter it
    // without this change of owner.
    for (const QString& path :
         QStringList{home.path(), home.path() + QStringLiteral("/config"), folder})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOther, kOther), 0);
    // The domain file is not the second user's to read; its folder is theirs to write.
    const QString file = folder + QStringLiteral("/org.pebblora.Pebblora.json");
    const QByteArray settings = R"({"recentScreenshots": ["/home/me/a.png"]})";
    ASSERT_TRUE(writeFile(file, settings));
    // Replacing or deleting a file takes write access to its folder, not to the file. The tool
    // could therefore put a new file here without ever reading the old one, and has to refuse by
    // itself.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // Runs the tool as the second user and returns its exit code and error text. HOME and
    // XDG_CONFIG_HOME lead the tool to the file prepared above, and --clear-groups drops the
    // groups of root, which might still grant access.
    const auto run = [&](const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        tool.setProcessEnvironment(env);
        tool.start(setpriv,
                   QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"),
                               QStringLiteral(PEBBLORA_BIN_DIR "/pebblora-defaults")} +
                       arguments);
        EXPECT_TRUE(tool.waitForFinished(10000));
        return std::pair<int, QString>(tool.exitCode(),
                                       QString::fromUtf8(tool.readAllStandardError()));
    };
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("write"), QStringLiteral("org.pebblora.Pebblora"),
                      QStringLiteral("copyBehavior"), QStringLiteral("image")},
          QStringList{QStringLiteral("delete"), QStringLiteral("org.pebblora.Pebblora"),
                      QStringLiteral("recentScreenshots")},
          QStringList{QStringLiteral("read"), QStringLiteral("org.pebblora.Pebblora")}}) {
        const auto [status, message] = run(arguments);
        // Reading has to fail as well; printing an empty domain would hide the settings that are
        // there.
        EXPECT_NE(status, 0) << arguments.first().toStdString();
        EXPECT_EQ(message.count(QLatin1Char('\n')), 1) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("pebblora-defaults: ")))
            << message.toStdString();
        EXPECT_EQ(readFile(file), settings) << arguments.first().toStdString();
    }
    // Neither a temporary file nor a copy set aside may remain after the refused changes.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("org.pebblora.Pebblora.json")});
}

TEST(Preferences, DomainNamesCannotLeaveThePreferencesFolder) {
    // The domain becomes part of a file name, so a slash or a leading ../ would lead to another
    // folder.
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "with space"})
        EXPECT_FALSE(Preferences::open(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(Preferences::open(QStringLiteral("com.apple.screencapture")));
}

// The defaults tool writing in a loop while the app changes its own settings: every change that
// reported success is in the file at the end.
TEST(Preferences, ConcurrentWritersFromTwoProcessesLoseNothing) {
    const Preferences prefs = Preferences::standard();
    constexpr int kToolWrites = 80;
    QProcess loop;
    // With sh -c the first argument after the script becomes $0, so the tool's path reaches the
    // loop without being quoted into the script. The loop stops at the first failed write, which
    // then shows in the exit code.
    loop.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"),
                QStringLiteral("for i in $(seq 1 %1); do \"$0\" write org.pebblora.Pebblora "
                               "tool$i v || exit 1; done")
                    .arg(kToolWrites),
                QStringLiteral(PEBBLORA_BIN_DIR "/pebblora-defaults")});
    ASSERT_TRUE(loop.waitForStarted());
    int appWrites = 0;
    while (loop.state() != QProcess::NotRunning) {
        EXPECT_TRUE(prefs.setString(QStringLiteral("app%1").arg(appWrites), QStringLiteral("v")));
        ++appWrites;
        // Waits at most a millisecond between writes. The call also lets QProcess notice the end
        // of the loop, as no event loop runs here to update its state.
        loop.waitForFinished(1);
    }
    ASSERT_EQ(loop.exitCode(), 0) << loop.readAllStandardError().toStdString();

    const QJsonObject stored = prefs.all();
    // The two writers use different keys, tool1 to tool80 and app0 upwards. A missing key
    // therefore means that one writer put back content it had read before the other's change.
    int lost = 0;
    for (int i = 1; i <= kToolWrites; ++i)
        lost += !stored.contains(QStringLiteral("tool%1").arg(i));
    for (int i = 0; i < appWrites; ++i) lost += !stored.contains(QStringLiteral("app%1").arg(i));
    EXPECT_EQ(lost, 0) << "of " << kToolWrites + appWrites << " writes";
    // A reader that met a half-written file would have set it aside as damaged.
    EXPECT_FALSE(QFile::exists(prefs.filePath() + QStringLiteral(".malformed")));
}
