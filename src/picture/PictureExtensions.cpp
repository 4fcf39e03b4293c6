/*
 * Answers what kind of picture a file extension names by walking the table kKinds and comparing
 * without regard to ASCII case; an extension not listed is no picture and has an empty MIME type.
 */
#include "picture/PictureExtensions.h"

#include <type_traits>

namespace PictureExtensions {
namespace {

template <typename Char>
bool equalsFolded(const Char* text, size_t size, std::string_view lower) {
    if (size != lower.size()) return false;
    for (size_t i = 0; i < size; ++i) {
        // Through the unsigned type: a byte above 127 stays what it is and matches nothing.
        char32_t c = static_cast<std::make_unsigned_t<Char>>(text[i]);
        // Only `text` is folded, so the table's extensions must be lower case: "PNG" matches
        // "png", since 'P' (80) becomes 112.
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        if (c != static_cast<char32_t>(static_cast<unsigned char>(lower[i]))) return false;
    }
    return true;
}

const Kind* find(QStringView extension) {
    for (const Kind& kind : kKinds)
        if (equalsFolded(extension.utf16(), static_cast<size_t>(extension.size()), kind.extension))
            return &kind;
    return nullptr;
}

}  // namespace

bool isScreenshot(std::string_view extension) {
    for (const Kind& kind : kKinds)
        if (kind.screenshot && equalsFolded(extension.data(), extension.size(), kind.extension))
            return true;
    return false;
}

bool isPicture(QStringView extension) {
    return find(extension) != nullptr;
}

QString mimeType(QStringView extension) {
    const Kind* kind = find(extension);
    // The length goes along because a string_view need not end in a zero byte.
    return kind ? QString::fromLatin1(kind->mimeType.data(),
                                      static_cast<qsizetype>(kind->mimeType.size()))
                : QString();
}

}  // namespace PictureExtensions
