/*
 * Runs one table of extensions through the three lookups: screenshot, picture and MIME type. Upper
 * and lower case must give the same answers, and "tif" shows that a picture need not count as a
 * screenshot.
 */
#include "picture/PictureExtensions.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

TEST(PictureExtensions, ScreenshotsPicturesAndTheirTypes) {
    const struct {
        const char* extension;
        bool screenshot;
        bool picture;
        const char* mimeType;
    } cases[] = {
        {"png", true, true, "image/png"},
        {"PNG", true, true, "image/png"},
        {"jpg", true, true, "image/jpeg"},
        {"JPeg", true, true, "image/jpeg"},
        {"heic", true, true, "image/heic"},
        {"tiff", true, true, "image/tiff"},
        // Among a folder's pictures, but never a new screenshot.
        {"tif", false, true, "image/tiff"},
        {"TIF", false, true, "image/tiff"},
        {"gif", false, false, ""},
        {"", false, false, ""},
        {"pngx", false, false, ""},
        {"pn", false, false, ""},
        // Case folding is ASCII's: a byte or letter outside it matches nothing.
        {"p\xc3\x91g", false, false, ""},
        {"\xef\xbd\x90ng", false, false, ""},  // a full-width "p"
    };
    for (const auto& c : cases) {
        // isScreenshot takes the raw bytes, the other two a QString. The entries outside ASCII
        // therefore test both forms: "p\xc3\x91g" is four bytes there but three letters here.
        const QString extension = QString::fromUtf8(c.extension);
        EXPECT_EQ(PictureExtensions::isScreenshot(c.extension), c.screenshot) << c.extension;
        EXPECT_EQ(PictureExtensions::isPicture(extension), c.picture) << c.extension;
        // An extension that is no picture's has an empty MIME type.
        EXPECT_EQ(PictureExtensions::mimeType(extension), QString::fromUtf8(c.mimeType))
            << c.extension;
    }
}
