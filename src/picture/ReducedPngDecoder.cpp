#include "picture/ReducedPngDecoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include <QIODevice>
#include <QScopeGuard>

namespace ReducedPngDecoder {
namespace {

// Averaging more than this many pixels a side would overflow the sums.
constexpr int kMaxFactor = 64;

quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// Quiet: a damaged picture is an outcome here, not a message on the terminal.
void failQuietly(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void warnQuietly(png_structp, png_const_charp) {}

void readFromDevice(png_structp png, png_bytep data, size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    const auto wanted = static_cast<qint64>(length);
    if (device->read(reinterpret_cast<char*>(data), wanted) != wanted) png_error(png, "truncated");
}

// libpng reports an error by jumping back to the setjmp of the function that called it. The
// functions holding one keep only plain data, which the jump may skip safely.

// Reads the header and asks for 8-bit RGBA rows whatever the file holds.
bool readInfo(png_structp png, png_infop info, bool* transparent) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
    const png_byte type = png_get_color_type(png, info);
    const png_byte depth = png_get_bit_depth(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    *transparent = (type & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if ((type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if (!*transparent) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<size_t>(png_get_image_width(png, info)) * 4;
}

bool readRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

// Sums of one band of `factor` rows, per reduced pixel: the grey value laid on white, or the
// colour channels weighted by alpha, and alpha.
class BlockSums final {
public:
    BlockSums(int width, int factor, bool grey)
        : m_width(width),
          m_factor(factor),
          m_grey(grey),
          m_sums(static_cast<size_t>((width + factor - 1) / factor) * (grey ? 1 : 4)) {}

    void add(const png_byte* rgba) {
        for (int x = 0; x < m_width; ++x, rgba += 4) {
            const quint32 r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
            const size_t at = static_cast<size_t>(x / m_factor);
            if (m_grey) {
                const quint32 grey = (r * 11 + g * 16 + b * 5) / 32;
                m_sums[at] += (grey * a + 255 * (255 - a) + 127) / 255;
            } else {
                m_sums[at * 4] += r * a;
                m_sums[at * 4 + 1] += g * a;
                m_sums[at * 4 + 2] += b * a;
                m_sums[at * 4 + 3] += a;
            }
        }
        ++m_rows;
    }

    bool bandComplete() const { return m_rows == m_factor; }
    bool empty() const { return m_rows == 0; }

    // Writes the band's averages into one reduced row and starts the next band.
    void flushInto(uchar* line) {
        const int reducedWidth = (m_width + m_factor - 1) / m_factor;
        for (int x = 0; x < reducedWidth; ++x) {
            const quint32 count =
                static_cast<quint32>(std::min(m_factor, m_width - x * m_factor) * m_rows);
            if (m_grey) {
                line[x] = static_cast<uchar>((m_sums[static_cast<size_t>(x)] + count / 2) / count);
                continue;
            }
            const quint32* s = &m_sums[static_cast<size_t>(x) * 4];
            const quint32 weight = count * 255;
            reinterpret_cast<QRgb*>(line)[x] = qRgba(static_cast<int>((s[0] + weight / 2) / weight),
                                                     static_cast<int>((s[1] + weight / 2) / weight),
                                                     static_cast<int>((s[2] + weight / 2) / weight),
                                                     static_cast<int>((s[3] + count / 2) / count));
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
        m_rows = 0;
    }

private:
    const int m_width;
    const int m_factor;
    const bool m_grey;
    int m_rows = 0;
    std::vector<quint32> m_sums;
};

}  // namespace

std::optional<Header> header(const QByteArray& start) {
    // Signature, then the IHDR chunk: length 13, type, width, height, depth, colour type,
    // compression, filter, interlace.
    if (start.size() < 29 || !start.startsWith("\x89PNG\r\n\x1a\n") || start.mid(12, 4) != "IHDR")
        return std::nullopt;
    const quint32 width = bigEndian32(start, 16);
    const quint32 height = bigEndian32(start, 20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
    return Header{QSize(static_cast<int>(width), static_cast<int>(height)),
                  static_cast<quint8>(start[24]), start[28] != 0};
}

QImage decode(QIODevice& device, int factor, bool grey) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    const auto destroy = qScopeGuard([&] { png_destroy_read_struct(&png, &info, nullptr); });
    if (!info) return {};
    png_set_read_fn(png, &device, readFromDevice);
    bool transparent = false;
    if (!readInfo(png, info, &transparent)) return {};

    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    factor = std::clamp(factor, 1, kMaxFactor);
    QImage reduced((width + factor - 1) / factor, (height + factor - 1) / factor,
                   grey          ? QImage::Format_Grayscale8
                   : transparent ? QImage::Format_ARGB32_Premultiplied
                                 : QImage::Format_RGB32);
    if (reduced.isNull()) return {};
    std::vector<png_byte> row(static_cast<size_t>(width) * 4);
    BlockSums sums(width, factor, grey);
    int reducedY = 0;
    for (int y = 0; y < height; ++y) {
        if (!readRow(png, row.data())) return {};
        sums.add(row.data());
        if (sums.bandComplete()) sums.flushInto(reduced.scanLine(reducedY++));
    }
    if (!sums.empty()) sums.flushInto(reduced.scanLine(reducedY));
    return reduced;
}

}  // namespace ReducedPngDecoder
