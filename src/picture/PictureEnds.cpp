#include "picture/PictureEnds.h"

namespace PictureEnds {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// The IEND chunk: zero length, its type and its fixed CRC.
constexpr std::string_view kPngEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
constexpr std::string_view kJpegStart("\xff\xd8\xff", 3);
constexpr std::string_view kJpegEnd("\xff\xd9", 2);
// Signature, header chunk and end chunk.
constexpr qint64 kSmallestPng = 8 + 25 + 12;

// A file shorter than a signature that could still become one.
bool couldBecome(std::string_view head, qint64 size, std::string_view signature) {
    return size < static_cast<qint64>(signature.size()) && signature.starts_with(head);
}

}  // namespace

Verdict verdict(std::string_view head, std::string_view tail, qint64 size) {
    if (size <= 0) return Verdict::incomplete;
    if (head.starts_with(kPngSignature))
        return size >= kSmallestPng && tail.ends_with(kPngEnd) ? Verdict::complete
                                                               : Verdict::incomplete;
    if (head.starts_with(kJpegStart)) {
        // Some encoders pad after the end marker with zero bytes.
        const size_t last = tail.find_last_not_of('\0');
        const std::string_view ending =
            last == std::string_view::npos ? std::string_view() : tail.substr(0, last + 1);
        return size >= static_cast<qint64>(kJpegStart.size() + kJpegEnd.size()) &&
                       ending.ends_with(kJpegEnd)
                   ? Verdict::complete
                   : Verdict::incomplete;
    }
    if (couldBecome(head, size, kPngSignature) || couldBecome(head, size, kJpegStart))
        return Verdict::incomplete;
    return Verdict::silent;
}

}  // namespace PictureEnds
