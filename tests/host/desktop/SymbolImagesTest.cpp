/*
 * Checks that symbol names give icons that can really be drawn, and that unknown names give a null
 * icon.
 */
#include "host/desktop/SymbolImages.h"

#include <gtest/gtest.h>

TEST(SymbolImages, EveryNameTheProductUsesIsDrawnAndUnknownNamesAreNull) {
    for (const char* name :
         {"camera.viewfinder", "doc.on.doc", "folder", "trash", "xmark", "arrow.uturn.backward",
          "bolt.fill", "lock.fill", "folder.fill", "checkmark.circle.fill", "circle",
          "hand.raised.fill", "clock.arrow.circlepath", "bubble.left.and.bubble.right"}) {
        const QIcon icon = host::symbolImage(QString::fromLatin1(name));
        EXPECT_FALSE(icon.isNull()) << name;
        // An icon can be non-null and still render nothing, so a pixmap is asked for too.
        EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << name;
    }
    EXPECT_TRUE(host::symbolImage(QStringLiteral("no.such.symbol")).isNull());
    // A name with a path in it is no symbol either.
    EXPECT_TRUE(host::symbolImage(QStringLiteral("../pebblora")).isNull());
    EXPECT_FALSE(host::applicationIcon().pixmap(64, 64).isNull());
}
