/*
 * Checks how PictureEnds judges a file from its first bytes, its last bytes and its size:
 * complete, incomplete, or silent where the bytes do not tell. Whole files, files cut at each
 * possible length and files with something appended all go through verdictOn.
 */
#include "picture/PictureEnds.h"

#include <algorithm>
#include <string_view>

#include <gtest/gtest.h>

#include <QByteArray>

#include "support/TestPictures.h"
#include "support/TestSupport.h"

namespace {

using PictureEnds::Verdict;

// The verdict on the file's first `size` bytes, read as the watcher reads them.
Verdict verdictOn(const QByteArray& file, qsizetype size) {
    // A view, not a copy, which keeps the loop over all cuts cheap. The size must not exceed the
    // file's.
    const std::string_view all(file.constData(), static_cast<size_t>(size));
    // In a file shorter than these limits head and tail overlap and both cover all of it; at size
    // 0 both are empty.
    const size_t head = std::min<size_t>(PictureEnds::kHeadBytes, all.size());
    const size_t tail = std::min<size_t>(PictureEnds::kTailBytes, all.size());
    return PictureEnds::verdict(all.substr(0, head), all.substr(all.size() - tail), size);
}

}  // namespace

TEST(PictureEnds, APngOrJpegIsCompleteOnlyWithItsEnd) {
    for (const char* format : {"PNG", "JPEG"}) {
        const QByteArray file = testing_support::noisePicture(format);
        // Makes sure that the loop below has a good number of cuts to try.
        ASSERT_GT(file.size(), 1000);
        EXPECT_EQ(verdictOn(file, file.size()), Verdict::complete) << format;
        // Cut anywhere, as a writer leaves it between two pieces.
        for (qsizetype size = 0; size < file.size(); ++size)
            ASSERT_EQ(verdictOn(file, size), Verdict::incomplete) << format << " cut at " << size;
    }
}

TEST(PictureEnds, WhatFollowsTheEndAndOtherKinds) {
    const QByteArray png = testing_support::noisePicture("PNG");
    const QByteArray jpeg = testing_support::noisePicture("JPEG");
    const QByteArray tiff = testing_support::noisePicture("TIFF");
    // Zero bytes after a JPEG's end are tolerated, other bytes are not, and a PNG must stop
    // exactly at its end. The 8 and 12 bytes are a PNG's signature and its closing IEND chunk:
    // length, type and checksum of 4 bytes each. Inputs that could still grow into a PNG or JPEG,
    // the empty one included, are incomplete, not silent.
    const struct {
        const char* what;
        QByteArray file;
        Verdict expected;
    } cases[] = {
        {"jpeg padded with zero bytes", jpeg + QByteArray(300, '\0'), Verdict::complete},
        {"jpeg with other bytes after its end", jpeg + "trailer", Verdict::incomplete},
        {"png with bytes after its end", png + "more", Verdict::incomplete},
        {"png signature and end only", png.left(8) + png.right(12), Verdict::incomplete},
        // Kinds whose bytes do not tell, once they cannot become a PNG or JPEG any more.
        {"tiff", tiff, Verdict::silent},
        {"half a tiff", tiff.left(tiff.size() / 2), Verdict::silent},
        {"heic's first box",
         QByteArray("\0\0\0\x18"
                    "ftypheic",
                    12),
         Verdict::silent},
        {"text", QByteArray("pixels"), Verdict::silent},
        {"empty", QByteArray(), Verdict::incomplete},
        {"start of a png signature", QByteArray("\x89PN"), Verdict::incomplete},
        {"start of a jpeg", QByteArray("\xff\xd8"), Verdict::incomplete},
    };
    for (const auto& c : cases) EXPECT_EQ(verdictOn(c.file, c.file.size()), c.expected) << c.what;
}
