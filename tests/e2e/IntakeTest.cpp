// New screenshots taken in by the real application: detected, shown in the tray, renamed to a
// dated name and then to a name from their text, copied as the settings say.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "RunningApp.h"
#include "Screenshots.h"
#include "X11Display.h"
#include "support/TestSupport.h"
#include "tray/TrayController.h"

using e2e::dropScreenshot;
using e2e::pictures;
using e2e::renderScreenshot;
using e2e::TestHome;
using namespace testing_support;

namespace {

// Matches the dated name, for instance `ledger-screen-20261218-100000.png`, or the same with a
// counter such as `-2` before the suffix. A name made from text, like
// `ledger-quarterly-revenue-report.png`, has no `-screen-` followed by digits, so the tests use a
// failed match to tell that the second rename has happened.
const QRegularExpression kFallbackName(
    QStringLiteral("^[a-z0-9-]+-screen-\\d{8}-\\d{6}(-\\d+)?\\.png$"));

// File names from the application's saved list of recent screenshots, without their folders. A
// settings file that is absent or not yet valid JSON gives an empty list and no error, so a caller
// can poll this until the application has saved.
QStringList recentNames(const TestHome& home) {
    QFile file(home.root + QStringLiteral("/.config/pebblora/org.pebblora.Pebblora.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList names;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll())
                                   .object()
                                   .value(QStringLiteral("recentScreenshots"))
                                   .toArray())
        names << QFileInfo(v.toString()).fileName();
    return names;
}

// Asks the clipboard for one format by running xclip in the home's environment. `target` is a MIME
// type, or `TARGETS` for the list of formats on offer. A missing xclip, a refusal and a ten-second
// timeout all come back as empty bytes, which makes it fit for polling but unable to say why
// nothing came.
QByteArray clipboard(const TestHome& home, const char* target) {
    QProcess xclip;
    xclip.setProcessEnvironment(home.environment());
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                 QString::fromLatin1(target), QStringLiteral("-o")});
    if (!xclip.waitForFinished(10000)) return {};
    return xclip.readAllStandardOutput();
}

using Intake = e2e::RunningAppTest;

// The first line alone becomes `quarterly-revenue-report`; changing it means changing the names
// expected in the tests below.
const QStringList kReport{QStringLiteral("Quarterly Revenue Report"),
                          QStringLiteral("Q3 2024 Region North")};

}  // namespace

TEST_F(Intake, ANewScreenshotIsRenamedTwiceAndShownInTheTray) {
    ASSERT_TRUE(launch());
    const QString original = QStringLiteral("Screenshot from 2026-12-18 10-00-00.png");
    ASSERT_TRUE(dropScreenshot(folder, original, renderScreenshot(kReport)));

    // The dated name is on disk only for a while, so every listing is collected during the wait
    // and searched afterwards.
    QSet<QString> seen;
    ASSERT_TRUE(waitUntil(
        [&] {
            // One listing serves both the record and the comparison. Comparing with a list of one
            // also proves that the original and dated names are gone, not merely that the final
            // name exists.
            const QStringList now = pictures(folder);
            for (const QString& name : now) seen.insert(name);
            return now == QStringList{QStringLiteral("quarterly-revenue-report.png")};
        },
        std::chrono::seconds(30)))
        << pictures(folder).join(QLatin1Char(' ')).toStdString();

    // The dated name came first, while the text was being read.
    bool sawFallback = false;
    for (const QString& name : seen) sawFallback |= kFallbackName.match(name).hasMatch();
    EXPECT_TRUE(sawFallback) << QStringList(seen.values()).join(QLatin1Char(' ')).toStdString();
    // The rename can be visible before the settings are saved, so this is polled too.
    EXPECT_TRUE(waitUntil([&] {
        return recentNames(home).contains(QStringLiteral("quarterly-revenue-report.png"));
    }));

    // The log has to give the full original path, which shows that detection came before either
    // rename.
    const QStringList log = home.logMessages();
    EXPECT_TRUE(log.contains(QStringLiteral("detected ") + folder + QLatin1Char('/') + original))
        << log.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : log)
        EXPECT_FALSE(line.contains(QStringLiteral("failed"))) << line.toStdString();

    e2e::X11Display x;
    ASSERT_TRUE(x.c);
    // Declared outside the lambda so that the window found by the last poll is still there for the
    // geometry checks.
    std::optional<e2e::X11Display::Found> panel;
    ASSERT_TRUE(waitUntil([&] {
        return (panel = x.findMappedWindow("Pebblora", "_NET_WM_WINDOW_TYPE_UTILITY")).has_value();
    }));
    EXPECT_GT(panel->geometry.width(), 100);
    // The limits come to 1877 here and 1037 below, which keeps the panel clear of the right and
    // bottom edges of a 1920 by 1080 screen.
    EXPECT_LE(panel->geometry.right(), 1920 - 44 + 1);
    EXPECT_LE(panel->geometry.bottom(), 1080 - 44 + 1);
}

TEST_F(Intake, TheNameStartsWithTheApplicationInFront) {
    e2e::X11Display x;
    ASSERT_TRUE(x.c);
    // An X11 class property holds the instance and the class, each ended by a NUL: 6 + 1 + 10 + 1
    // = 18 bytes. The length is passed because the first NUL would otherwise end the string.
    const xcb_window_t editor = x.window("ledger\0LedgerBook\0", 18);
    // Made active before the launch, so the application has to find a window that was already in
    // front when it started.
    x.activate(editor);
    ASSERT_TRUE(launch());
    ASSERT_TRUE(
        dropScreenshot(folder, QStringLiteral("Screenshot 1.png"), renderScreenshot(kReport)));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The prefix alone is not enough, since a dated name such as
            // `ledger-screen-20261218-100000.png` has it as well. Refusing the dated form makes
            // the wait last until the name comes from the text.
            const QStringList p = pictures(folder);
            return p.size() == 1 && p.first().startsWith(QStringLiteral("ledger-")) &&
                   !kFallbackName.match(p.first()).hasMatch();
        },
        std::chrono::seconds(30)))
        << pictures(folder).join(QLatin1Char(' ')).toStdString();
    // Left active, this window would put `ledger-` before the names in a later test on the same
    // display.
    x.activate(XCB_WINDOW_NONE);
}

TEST_F(Intake, ManyScreenshotsAtOnceAreAllRenamedAndNoneIsLost) {
    ASSERT_TRUE(launch());
    const QImage image = renderScreenshot(kReport);
    // Names run from `Screenshot 00.png` to `Screenshot 09.png`. All ten hold the same picture, so
    // their text names collide and the application has to keep them apart.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(dropScreenshot(
            folder, QStringLiteral("Screenshot %1.png").arg(i, 2, 10, QLatin1Char('0')), image));

    // Every file leaves its original name; the three still in the tray when their text is read
    // get names from it, the ones pushed out of the tray before that keep their dated names.
    const auto textNamed = [&] {
        int n = 0;
        // Compares only the start, because files with the same text cannot all have the same name.
        for (const QString& name : pictures(folder))
            n += name.startsWith(QStringLiteral("quarterly-revenue-report")) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            // The count is checked on each poll along with the names: an overwritten file would
            // leave fewer than ten, and the wait would then time out and print what is there.
            const QStringList p = pictures(folder);
            if (p.size() != 10 || textNamed() < 3) return false;
            for (const QString& name : p)
                if (name.startsWith(QStringLiteral("Screenshot"))) return false;
            return true;
        },
        std::chrono::seconds(60)))
        << pictures(folder).join(QLatin1Char(' ')).toStdString();
    // Gives late renames time to happen, so that the count and names below describe a settled
    // folder.
    processEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(pictures(folder).size(), 10) << "nothing overwritten, nothing lost";
    for (const QString& name : pictures(folder))
        EXPECT_TRUE(name.startsWith(QStringLiteral("quarterly-revenue-report")) ||
                    kFallbackName.match(name).hasMatch())
            << name.toStdString();

    e2e::X11Display x;
    const auto panel = x.findMappedWindow("Pebblora", "_NET_WM_WINDOW_TYPE_UTILITY");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->geometry.height(), TrayController::panelHeight(3)) << "three rows at most";
}

TEST_F(Intake, PictureAndFileAreOnTheClipboardFromTheFinalName) {
    // Written before the launch so that the application starts with the setting in place.
    ASSERT_EQ(home.defaults({QStringLiteral("write"), QStringLiteral("org.pebblora.Pebblora"),
                             QStringLiteral("copyBehavior"), QStringLiteral("imageAndFile")}),
              0);
    ASSERT_TRUE(launch());
    ASSERT_TRUE(
        dropScreenshot(folder, QStringLiteral("Screenshot 2.png"), renderScreenshot(kReport)));
    const QString finalPath = folder + QStringLiteral("/quarterly-revenue-report.png");
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(finalPath); }, std::chrono::seconds(30)));

    // The file's new name can appear before the clipboard is updated, hence a second wait. Only
    // the URL of the final path ends it; one with the dated name does not. The output is trimmed
    // because a URI list ends its lines with a line break.
    ASSERT_TRUE(waitUntil(
        [&] {
            return clipboard(home, "text/uri-list").trimmed() ==
                   QUrl::fromLocalFile(finalPath).toEncoded();
        },
        std::chrono::seconds(10)))
        << clipboard(home, "text/uri-list").toStdString();
    const QByteArray targets = clipboard(home, "TARGETS");
    EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("text/uri-list")) << targets.toStdString();
    // Empty or broken data decodes to a null image of size 0 by 0, so the size check also covers a
    // failed paste.
    const QImage pasted = QImage::fromData(clipboard(home, "image/png"), "PNG");
    EXPECT_EQ(pasted.size(), QSize(1280, 720));
}

TEST_F(Intake, APictureWrittenInPiecesIsRenamedOnceWholeUnderItsTextName) {
    ASSERT_TRUE(launch());
    // Kept outside the screenshot folder, so the pieces themselves are not taken for new files.
    const QString pieces = home.root + QStringLiteral("/pieces");
    ASSERT_TRUE(QDir().mkpath(pieces));
    const auto encode = [](const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    const QByteArray png = encode(renderScreenshot(kReport), "PNG");
    const QByteArray jpeg =
        encode(renderScreenshot({QStringLiteral("Weekly Sales Summary")}), "JPEG");
    // Written by the shell: `>>` reopens the path for each piece; `exec 3>>` holds one
    // descriptor to the end.
    const auto split = [&](const QByteArray& bytes, int count, const QString& prefix) {
        // Rounded up so that `count` pieces cover every byte: 1005 bytes in 10 pieces gives 101
        // each, and the last one gets the remaining 96.
        const qsizetype size = (bytes.size() + count - 1) / count;
        // The index is padded to three digits because the shell sorts `png-*` as text; unpadded,
        // piece 10 would be joined before piece 2.
        for (int i = 0; i < count; ++i)
            writeFile(pieces + QStringLiteral("/%1-%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')),
                      bytes.mid(i * size, size));
    };
    split(png, 10, QStringLiteral("png"));
    split(jpeg, 100, QStringLiteral("jpg"));
    QProcess reopening;
    // After the script, `sh` fills `$0`, the pieces folder `$1` and the target `$2`. Ten pauses of
    // half a second spread the writing over about five seconds. A rename during a pause would make
    // the next `>>` create the original name again, leaving two partial files.
    reopening.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("for p in \"$1\"/png-*; do cat \"$p\" >> \"$2\"; sleep 0.5; done"),
         QStringLiteral("sh"), pieces, folder + QStringLiteral("/Screenshot 1.png")});
    QProcess holding;
    // A hundred pauses of a tenth of a second take at least ten seconds. With the descriptor held,
    // a rename too early would not split the file, but the name would come from an incomplete
    // picture.
    holding.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral(
                       "exec 3>>\"$2\"; for p in \"$1\"/jpg-*; do cat \"$p\" >&3; sleep 0.1; done"),
                   QStringLiteral("sh"), pieces, folder + QStringLiteral("/Screenshot 2.jpg")});
    ASSERT_TRUE(reopening.waitForStarted() && holding.waitForStarted());

    // Lists files of every type, so a leftover of any suffix breaks the comparison. Sorting by
    // name gives the order of `expected`.
    const auto files = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
    const QStringList expected{QStringLiteral("quarterly-revenue-report.png"),
                               QStringLiteral("weekly-sales-summary.jpg")};
    ASSERT_TRUE(waitUntil([&] { return files() == expected; }, std::chrono::seconds(60)))
        << files().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return reopening.state() == QProcess::NotRunning && holding.state() == QProcess::NotRunning;
    }));
    EXPECT_EQ(reopening.exitCode() + holding.exitCode(), 0);
    processEventsFor(std::chrono::milliseconds(500));  // no rename after the last piece
    EXPECT_EQ(files(), expected);
    // Compared as a plain condition, so a mismatch does not print whole pictures.
    EXPECT_TRUE(readFile(folder + QLatin1Char('/') + expected[0]) == png);
    EXPECT_TRUE(readFile(folder + QLatin1Char('/') + expected[1]) == jpeg);
    // One detection for each file: a third would mean that a file still growing was taken in again
    // as new.
    int detected = 0;
    for (const QString& line : home.logMessages())
        detected += line.startsWith(QStringLiteral("detected ")) ? 1 : 0;
    EXPECT_EQ(detected, 2);
}
