#include "BigPictures.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include <QFile>

namespace big_pictures {
namespace {

struct Stripes {
    png_uint_32 width, height;
    int bitDepth;
    bool alpha;
    png_byte* row;  // two rows of width * channels * bytes a sample
};

// libpng jumps back here on an error: nothing but plain data lives in this frame.
bool writeRows(png_structp png, png_infop info, FILE* out, const Stripes* s) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, s->width, s->height, s->bitDepth,
                 s->alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Stripes: after the Sub filter nearly every byte is zero, which run-length coding packs fast.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // Two kinds of row, the transparent one above the opaque ones: each made once.
    const int channels = s->alpha ? 4 : 3;
    const int sampleBytes = s->bitDepth / 8;
    const size_t rowBytes = static_cast<size_t>(s->width) * channels * sampleBytes;
    for (int kind = 0; kind < 2; ++kind) {
        png_byte* at = s->row + kind * rowBytes;
        for (png_uint_32 x = 0; x < s->width; ++x) {
            const png_byte red = x < s->width / 2 ? 255 : 0;
            const png_byte samples[4] = {red, 0, static_cast<png_byte>(255 - red),
                                         static_cast<png_byte>(kind == 0 ? 0 : 255)};
            // 255 in every byte of a sample: 0xFF as 8 bits, 0xFFFF as 16.
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < sampleBytes; ++b) *at++ = samples[c];
        }
    }
    for (png_uint_32 y = 0; y < s->height; ++y) {
        const bool clear = s->alpha && y < s->height / 4;
        png_write_row(png, s->row + (clear ? 0 : rowBytes));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writeStripedPng(const QString& path, QSize size, int bitDepth, bool alpha) {
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(2 * static_cast<size_t>(size.width()) * (alpha ? 4 : 3) *
                              static_cast<size_t>(bitDepth / 8));
    const Stripes stripes{static_cast<png_uint_32>(size.width()),
                          static_cast<png_uint_32>(size.height()), bitDepth, alpha, row.data()};
    const bool ok = png && info && writeRows(png, info, out, &stripes);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}

}  // namespace big_pictures
