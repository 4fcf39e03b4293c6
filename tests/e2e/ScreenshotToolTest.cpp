// A real screenshot tool saving into the watched folder: scrot writes its file in place, in
// pieces, while the application already renames it.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "PebbloraProcess.h"
#include "X11Display.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using e2e::TestHome;
using namespace testing_support;

namespace {

// Where a one-row panel shows the thumbnail: 8 inset, 8 margin, the 4-wide accent bar and
// 10 spacing to the left; the 64 x 50 thumbnail centred in the 72-high row.
const QPoint kThumbnailCentre(8 + 8 + 4 + 10 + 32, 8 + 36);

bool isRed(const QColor& c) {
    return c.red() > 180 && c.green() < 80 && c.blue() < 80;
}

}  // namespace

TEST(ScreenshotTool, AScrotShotIsRenamedAndItsRowShowsThePicture) {
    if (QStandardPaths::findExecutable(QStringLiteral("scrot")).isEmpty())
        GTEST_SKIP() << "scrot is not installed";
    TestHome home;
    const QString folder = home.makeScreenshotFolder();
    ASSERT_FALSE(folder.isEmpty());

    e2e::X11Display x;
    ASSERT_TRUE(x.c);
    // A red screen, so that the shot's picture is told apart from an empty thumbnail.
    const xcb_window_t cover = xcb_generate_id(x.c);
    const uint32_t values[] = {0xff0000, 1};
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, cover, x.root, 0, 0, 1920, 1080, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(x.c, cover);
    xcb_flush(x.c);

    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("watcher start")));

    QProcess scrot;
    scrot.setProcessEnvironment(home.environment());
    scrot.start(QStringLiteral("scrot"), {folder + QStringLiteral("/Screenshot.png")});
    ASSERT_TRUE(scrot.waitForFinished(20000));
    ASSERT_EQ(scrot.exitCode(), 0) << scrot.readAllStandardError().toStdString();

    // Renamed away from the tool's name, and nothing else in the folder.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList names = QDir(folder).entryList(QDir::Files);
            return names.size() == 1 && names.first() != QStringLiteral("Screenshot.png");
        },
        std::chrono::seconds(30)))
        << QDir(folder).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();

    std::optional<e2e::X11Display::Found> panel;
    ASSERT_TRUE(waitUntil([&] {
        return (panel = x.findMappedWindow("Pebblora", "_NET_WM_WINDOW_TYPE_UTILITY")).has_value();
    }));
    QColor shown;
    EXPECT_TRUE(waitUntil([&] {
        const QImage look = x.grab(panel->window);
        if (look.isNull()) return false;
        shown = look.pixelColor(kThumbnailCentre);
        return isRed(shown);
    })) << "the thumbnail shows "
        << shown.name().toStdString();
    EXPECT_TRUE(app.isRunning());

    xcb_destroy_window(x.c, cover);
    xcb_flush(x.c);
}
