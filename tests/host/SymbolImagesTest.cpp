#include "host/SymbolImages.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>
#include <QPainter>

TEST(SymbolImages, EveryNameTheProductUsesIsDrawnAndUnknownNamesAreNull) {
    for (const char* name :
         {"camera.viewfinder", "doc.on.doc", "folder", "trash", "xmark", "arrow.uturn.backward",
          "bolt.fill", "lock.fill", "folder.fill", "checkmark.circle.fill", "circle",
          "hand.raised.fill", "clock.arrow.circlepath", "bubble.left.and.bubble.right"}) {
        const QIcon icon = host::symbolImage(QString::fromLatin1(name));
        EXPECT_FALSE(icon.isNull()) << name;
        // An icon can be non-null and still draw nothing, so a pixmap is made as well.
        EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << name;
    }
    EXPECT_TRUE(host::symbolImage(QStringLiteral("no.such.symbol")).isNull());
    EXPECT_TRUE(host::symbolImage(QStringLiteral("../pebblora")).isNull());
    EXPECT_FALSE(host::applicationIcon().pixmap(64, 64).isNull());
}

TEST(SymbolImages, TheStatusIconShowsOnDarkAndLightPanels) {
    // swaybar's black, Plasma's dark and light panels, trayer's grey, GNOME's white menus.
    const QColor panels[] = {QColor(0x00, 0x00, 0x00), QColor(0x31, 0x36, 0x3b),
                             QColor(0xef, 0xf0, 0xf1), QColor(0x80, 0x80, 0x80), Qt::white};
    const QIcon plain = host::symbolImage(QStringLiteral("camera.viewfinder"));
    const QIcon status = host::statusSymbolImage(QStringLiteral("camera.viewfinder"));
    ASSERT_FALSE(status.isNull());
    EXPECT_TRUE(host::statusSymbolImage(QStringLiteral("no.such.symbol")).isNull());
    // How many pixels of a 22 px icon stand out from the panel behind it.
    const auto standingOut = [](const QIcon& icon, const QColor& panel) {
        QImage image(22, 22, QImage::Format_RGB32);
        image.fill(panel);
        QPainter(&image).drawPixmap(0, 0, icon.pixmap(22, 22));
        int count = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x)
                count += std::abs(qGray(image.pixel(x, y)) - qGray(panel.rgb())) > 90;
        return count;
    };
    for (const QColor& panel : panels)
        EXPECT_GE(standingOut(status, panel), 40) << panel.name().toStdString();
    // The plain symbol is the fault this mends: on black it all but vanishes.
    EXPECT_LT(standingOut(plain, Qt::black), 10);
}
