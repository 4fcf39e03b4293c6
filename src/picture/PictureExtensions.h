#pragma once

#include <string_view>

#include <QString>
#include <QStringView>

// The file extensions taken for pictures, compared without regard to case, and the MIME type
// each one stands for.
namespace PictureExtensions {

struct Kind {
    std::string_view extension;  // lower case
    std::string_view mimeType;
    // Whether a new file with it counts as a screenshot. "tif" does not: a folder's recent
    // pictures include it, the watcher's new screenshots do not.
    bool screenshot;
};

inline constexpr Kind kKinds[] = {
    {"png", "image/png", true},   {"jpg", "image/jpeg", true},  {"jpeg", "image/jpeg", true},
    {"heic", "image/heic", true}, {"tiff", "image/tiff", true}, {"tif", "image/tiff", false},
};

// Whether a new file with this extension (the raw bytes of its name) can be a screenshot:
// "png", "jpg", "jpeg", "heic", "tiff". Allocates nothing, for the watcher's every listing.
bool isScreenshot(std::string_view extension);

// Whether a file with this extension counts among a folder's pictures: the screenshot ones
// and "tif".
bool isPicture(QStringView extension);

// The MIME type of a picture's extension; empty when it is none of these.
QString mimeType(QStringView extension);

}  // namespace PictureExtensions
