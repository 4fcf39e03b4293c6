#pragma once

#include <string_view>

#include <QtGlobal>

// Whether a picture file has been written to its end, from its first and last bytes alone.
namespace PictureEnds {

enum class Verdict {
    complete,    // the format's end is there
    incomplete,  // empty, or a PNG or JPEG without its end (yet)
    silent,      // a format whose bytes do not tell (HEIC, TIFF, anything else)
};

// How many bytes of each end verdict() needs.
inline constexpr qsizetype kHeadBytes = 8;
inline constexpr qsizetype kTailBytes = 4096;

// `head` holds the file's first bytes and `tail` its last ones (each at most the counts above,
// fewer when the file is smaller); `size` is the file's size.
Verdict verdict(std::string_view head, std::string_view tail, qint64 size);

}  // namespace PictureEnds
