// The real application on a stock Linux desktop: the folder screenshot tools save into.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "PebbloraProcess.h"
#include "support/TestSupport.h"

using e2e::PebbloraProcess;
using e2e::TestHome;
using namespace testing_support;

namespace {

QImage renderScreenshot() {
    QImage image(1024, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    p.setFont(font);
    p.drawText(60, 140, QStringLiteral("Quarterly revenue report"));
    return image;
}

}  // namespace

TEST(DesktopDefaults, WatchesPicturesScreenshotsWhenNothingIsStored) {
    TestHome home;
    const QString shots = home.root + QStringLiteral("/Pictures/Screenshots");
    ASSERT_TRUE(QDir().mkpath(shots));
    PebbloraProcess app(home);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("watching ")));
    EXPECT_TRUE(home.logMessages().contains(
        QStringLiteral("screenshot folder from pictures screenshots folder ") + shots +
        QLatin1Char('/')));
    EXPECT_TRUE(
        home.logMessages().contains(QStringLiteral("watching ") + shots + QLatin1Char('/')));

    // Saved the way GNOME Shell names its screenshots.
    const QString original = QStringLiteral("Screenshot From 2026-12-18 10-15-30.png");
    const QString hidden = shots + QStringLiteral("/.saving.png");
    ASSERT_TRUE(renderScreenshot().save(hidden, "PNG"));
    ASSERT_TRUE(QFile::rename(hidden, shots + QLatin1Char('/') + original));

    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList names = QDir(shots).entryList({QStringLiteral("*.png")}, QDir::Files);
            return names.size() == 1 && names.first() != original;
        },
        std::chrono::seconds(30)))
        << QDir(shots).entryList().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("detected ")));
}
