/*
 * Checks host::listDirectory() and host::visitEntries() against real temporary folders, including
 * a listing that fails partway. For that, the file defines its own readdir, which forwards to the
 * C library until a per-thread countdown reaches zero. A case arms the countdown just before a
 * call and disarms it right after, so its other listings run normally.
 */
#include "host/DirectoryEntries.h"

#include <dirent.h>
#include <dlfcn.h>

#include <string_view>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// A listing that breaks off: readdir fails with EIO after this many entries on this thread
// (negative: never). No file system here fails on demand, so the call itself stands in.
thread_local int readdirFailsAfter = -1;

}  // namespace

// C linkage gives this the library's symbol name, so calls to readdir can resolve here. RTLD_NEXT
// then looks up the next definition; calling readdir by name would recurse.
extern "C" struct dirent* readdir(DIR* dir) {
    using Readdir = struct dirent* (*)(DIR*);
    static const auto real = reinterpret_cast<Readdir>(::dlsym(RTLD_NEXT, "readdir"));
    // A null return also means the end of the folder, so only errno tells the two apart. The count
    // stays at zero, so further calls keep failing until it is reset.
    if (readdirFailsAfter == 0) {
        errno = EIO;
        return nullptr;
    }
    if (readdirFailsAfter > 0) --readdirFailsAfter;
    return real(dir);
}

TEST(DirectoryEntries, ListingSkipsHiddenEntriesAndCarriesDatesAndKinds) {
    const QString dir = makeTempDir();
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/a.png"), "a"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("/.hidden.png"), "h"));
    // A folder with an image's name shows that the kind comes from the file system, not the
    // suffix.
    QDir().mkpath(dir + QStringLiteral("/sub.png"));
    const QDateTime when = QDateTime::currentDateTime().addSecs(-600);
    ASSERT_TRUE(setModificationTime(dir + QStringLiteral("/a.png"), when));

    const auto entries = host::listDirectory(dir);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    for (const host::DirectoryEntry& e : *entries) {
        EXPECT_EQ(e.path, dir + QLatin1Char('/') + e.name);
        ASSERT_TRUE(e.modified);
        if (e.name == QLatin1String("a.png")) {
            EXPECT_TRUE(e.isRegularFile);
            EXPECT_EQ(e.modified->toSecsSinceEpoch(), when.toSecsSinceEpoch());
        } else {
            EXPECT_EQ(e.name, QStringLiteral("sub.png"));
            EXPECT_FALSE(e.isRegularFile);
        }
    }
    EXPECT_FALSE(host::listDirectory(dir + QStringLiteral("/missing")));
}

TEST(DirectoryEntries, AListingThatBreaksOffMidwayFailsAsAWhole) {
    const QString dir = makeTempDir();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(writeFile(dir + QStringLiteral("/shot-%1.png").arg(i), "x"));
    ASSERT_TRUE(host::listDirectory(dir));
    // Eight calls succeed and the ninth fails; "." and ".." use up calls too.
    readdirFailsAfter = 8;
    const auto partial = host::listDirectory(dir);
    readdirFailsAfter = -1;
    EXPECT_FALSE(partial) << "got " << partial->size() << " of 20 entries";
    const auto whole = host::listDirectory(dir);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 20u);

    // The watcher's listing is the same pass and fails alike.
    const auto all = [](std::string_view) { return true; };
    int visited = 0;
    readdirFailsAfter = 8;
    const bool visitedAll =
        host::visitEntries(QFile::encodeName(dir), all,
                           [&](std::string_view, const host::EntryStatus&) { ++visited; });
    readdirFailsAfter = -1;
    // Entries may have been visited before the failure, so only the return value shows that the
    // pass was incomplete.
    EXPECT_FALSE(visitedAll) << "visited " << visited << " of 20 entries";
    visited = 0;
    EXPECT_TRUE(host::visitEntries(QFile::encodeName(dir), all,
                                   [&](std::string_view, const host::EntryStatus&) { ++visited; }));
    EXPECT_EQ(visited, 20);
}
