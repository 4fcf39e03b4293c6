#include "picture/PictureLoader.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include "host/FileSystem.h"
#include "picture/OpaqueGray.h"
#include "picture/ReducedPngDecoder.h"

namespace PictureLoader {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kAllocationLimitMegabytes = 256;
// Decodes that take more than this take turns: a few of them at once would take a few times
// the memory, and a 4K screenshot (33 MB) never waits.
constexpr qint64 kBigDecodeBytes = 64LL * 1024 * 1024;
constexpr qint64 kHeaderBytes = 16;
// A JPEG's end marker may be followed by a little padding.
constexpr qint64 kTailBytes = 64 * 1024;
constexpr milliseconds kPollInterval(40);
// A PNG's pHYs chunk comes before its pixel data, behind at most a few metadata chunks.
constexpr int kPngChunksSearched = 64;
// Resolutions outside this range are not credible for a picture of a screen.
constexpr int kLowestDpi = 70;
constexpr int kHighestDpi = 2400;
constexpr double kMetersPerInch = 0.0254;

enum class Format { png, jpeg, heif, other };

Format formatOf(const QByteArray& header) {
    if (header.startsWith("\x89PNG\r\n\x1a\n")) return Format::png;
    if (header.startsWith("\xff\xd8\xff")) return Format::jpeg;
    if (header.size() >= 12 && header.mid(4, 4) == "ftyp") {
        const QByteArray brand = header.mid(8, 4);
        for (const char* heif : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
            if (brand == heif) return Format::heif;
    }
    return Format::other;
}

// Whether the bytes written so far end the way a whole file of this format ends.
bool hasEnd(Format format, const QByteArray& tail) {
    switch (format) {
        case Format::png:
            // The IEND chunk: zero length, type, fixed CRC.
            return tail.endsWith(QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12));
        case Format::jpeg:
            // Outside the compressed data FF D9 is the end marker; inside it FF is stuffed.
            return tail.contains("\xff\xd9");
        case Format::heif:
        case Format::other:
            return true;
    }
    return true;
}

bool acceptableSize(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width * height <= kMaxPixels;
}

qint64 pixelsOf(const QSize& size) {
    return static_cast<qint64>(size.width()) * size.height();
}

// What Qt allocates per pixel when it decodes into this format; 4 when the reader cannot tell.
int bytesPerPixel(QImage::Format format) {
    if (format == QImage::Format_Invalid) return 4;
    return std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

// The one decode of a big picture running at a time; smaller ones never wait for it.
class BigDecodeTurn final {
public:
    explicit BigDecodeTurn(qint64 bytes) {
        if (bytes > kBigDecodeBytes) m_turn = std::unique_lock(mutex());
    }
    Q_DISABLE_COPY_MOVE(BigDecodeTurn)

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    std::unique_lock<std::mutex> m_turn;
};

void initHeif() {
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

QSize boundedSize(const QSize& size, const QSize& maxSize) {
    if (maxSize.isEmpty() || (size.width() <= maxSize.width() && size.height() <= maxSize.height()))
        return size;
    return size.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QSize belowPixelCap(const QSize& size) {
    if (pixelsOf(size) <= kMaxDecodedPixels) return size;
    const double scale = std::sqrt(static_cast<double>(kMaxDecodedPixels) / pixelsOf(size));
    return QSize(std::max(1, static_cast<int>(size.width() * scale)),
                 std::max(1, static_cast<int>(size.height() * scale)));
}

// The most a request needs of a picture: no more than it asked for, nor than a screen.
QSize neededSize(const QSize& size, const Request& request) {
    return belowPixelCap(request.colour ? boundedSize(size, request.maxSize) : size);
}

// The decoded picture in the requested form; null when memory runs out.
QImage finish(const QImage& decoded, const Request& request) {
    if (!request.colour) return toGrayscale(decoded);
    const QSize size = boundedSize(decoded.size(), request.maxSize);
    if (size == decoded.size()) return decoded;
    return decoded.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// libheif reads through the file we opened and checked, never through the path again.
const heif_reader kFileReader = {
    .reader_api_version = 1,
    .get_position = [](void* file) -> int64_t { return static_cast<QFile*>(file)->pos(); },
    .read = [](void* data, size_t size, void* file) -> int {
        const auto wanted = static_cast<qint64>(size);
        return static_cast<QFile*>(file)->read(static_cast<char*>(data), wanted) == wanted ? 0 : -1;
    },
    .seek = [](int64_t position, void* file) -> int {
        return static_cast<QFile*>(file)->seek(position) ? 0 : -1;
    },
    .wait_for_file_size = [](int64_t target, void* file) -> heif_reader_grow_status {
        return target <= static_cast<QFile*>(file)->size()
                   ? heif_reader_grow_status_size_reached
                   : heif_reader_grow_status_size_beyond_eof;
    },
};

Picture loadHeif(QFile& file, const Request& request) {
    initHeif();
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        &heif_context_free);
    if (!context) return {Status::refused, {}};
    if (!file.seek(0) ||
        heif_context_read_from_reader(context.get(), &kFileReader, &file, nullptr).code !=
            heif_error_Ok)
        return {Status::incomplete, {}};

    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {Status::incomplete, {}};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
        rawHandle, &heif_image_handle_release);
    const QSize size(heif_image_handle_get_width(handle.get()),
                     heif_image_handle_get_height(handle.get()));
    // libheif decodes only at full size: a picture larger than a screen is refused.
    const qint64 decodedBytes = pixelsOf(size) * 4;
    if (!acceptableSize(size.width(), size.height()) || pixelsOf(size) > kMaxDecodedPixels ||
        decodedBytes > kMaxDecodedBytes)
        return {Status::refused, {}};

    const BigDecodeTurn turn(decodedBytes);
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return {Status::incomplete, {}};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, &heif_image_release);
    int stride = 0;
    const uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || !acceptableSize(width, height)) return {Status::refused, {}};

    // Wraps libheif's buffer; finish makes the copy we keep.
    const QImage rgba(plane, width, height, stride, QImage::Format_RGBA8888);
    QImage result = finish(rgba, request);
    // A colour picture kept at full size still points into libheif's buffer.
    if (result.constBits() == rgba.constBits()) result = result.copy();
    if (result.isNull()) return {Status::refused, {}};
    return {Status::complete, result};
}

Picture loadWithQt(QFile& file, bool endPresent, const Request& request) {
    if (!file.seek(0)) return {Status::refused, {}};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kAllocationLimitMegabytes);
    reader.setAutoTransform(request.colour);
    const QSize size = reader.size();
    qint64 decodedBytes = 0;
    if (size.isValid()) {
        if (!acceptableSize(size.width(), size.height())) return {Status::refused, {}};
        // Only the JPEG reader reduces while it decodes; the others hold the full picture.
        const QSize needed = neededSize(size, request);
        const bool reducesWhileDecoding = reader.format() == "jpeg";
        decodedBytes =
            pixelsOf(reducesWhileDecoding ? needed : size) * bytesPerPixel(reader.imageFormat());
        if (!reducesWhileDecoding &&
            (pixelsOf(size) > kMaxDecodedPixels || decodedBytes > kMaxDecodedBytes))
            return {Status::refused, {}};
        // Scaled while decoding where the format can, so a thumbnail never holds the full
        // picture.
        if (needed != size) reader.setScaledSize(needed);
    }
    const BigDecodeTurn turn(decodedBytes);
    const QImage image = reader.read();
    // A whole file that still does not decode will not get better by waiting.
    if (image.isNull()) return {endPresent ? Status::refused : Status::incomplete, {}};
    if (!acceptableSize(image.width(), image.height())) return {Status::refused, {}};
    QImage result = finish(image, request);
    if (result.isNull()) return {Status::refused, {}};
    return {Status::complete, result};
}

// How much a big PNG is reduced while it decodes: enough to fit a screen, and for a thumbnail
// as much as keeps it at least the size asked for.
int reductionFactor(const QSize& size, const Request& request) {
    const auto reduced = [&](int factor) {
        return QSize((size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor);
    };
    int factor = 1;
    while (pixelsOf(reduced(factor)) > kMaxDecodedPixels) ++factor;
    if (request.colour && !request.maxSize.isEmpty()) {
        const QSize needed = boundedSize(size, request.maxSize);
        factor = std::max(factor,
                          std::min(size.width() / needed.width(), size.height() / needed.height()));
    }
    return factor;
}

// A PNG whose full decode would be big (16 bits a channel, larger than a screen) is read row by
// row into the reduced 8-bit picture; an ordinary one goes to Qt's reader.
Picture loadPng(QFile& file, const Request& request) {
    if (!file.seek(0)) return {Status::refused, {}};
    const auto header = ReducedPngDecoder::header(file.read(33));
    if (!header) return loadWithQt(file, true, request);
    const QSize size = header->size;
    if (!acceptableSize(size.width(), size.height())) return {Status::refused, {}};
    const qint64 fullBytes = pixelsOf(size) * (header->bitDepth == 16 ? 8 : 4);
    if (fullBytes <= kBigDecodeBytes && pixelsOf(size) <= kMaxDecodedPixels)
        return loadWithQt(file, true, request);
    // Interlaced rows come in seven passes over the whole picture: only a full decode reads them.
    if (header->interlaced) {
        if (pixelsOf(size) > kMaxDecodedPixels || fullBytes > kMaxDecodedBytes)
            return {Status::refused, {}};
        return loadWithQt(file, true, request);
    }

    const int factor = reductionFactor(size, request);
    const QSize reduced((size.width() + factor - 1) / factor,
                        (size.height() + factor - 1) / factor);
    const BigDecodeTurn turn(pixelsOf(reduced) * (request.colour ? 4 : 1));
    if (!file.seek(0)) return {Status::refused, {}};
    QImage image = ReducedPngDecoder::decode(file, factor, !request.colour);
    if (image.isNull()) return {Status::refused, {}};
    if (request.colour) {
        const QSize bounded = boundedSize(image.size(), request.maxSize);
        if (bounded != image.size())
            image = image.scaled(bounded, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (image.isNull()) return {Status::refused, {}};
    }
    return {Status::complete, image};
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

quint16 bigEndian16(const QByteArray& bytes, qsizetype at) {
    return static_cast<quint16>((static_cast<quint8>(bytes[at]) << 8) |
                                static_cast<quint8>(bytes[at + 1]));
}

// The horizontal resolution the file itself states, in dots per inch; 0 when it states none.
int statedDpi(QFile& file, Format format) {
    if (format == Format::png) {
        qint64 at = 8;
        for (int i = 0; i < kPngChunksSearched && file.seek(at); ++i) {
            const QByteArray head = file.read(8);
            if (head.size() < 8) return 0;
            const quint32 length = bigEndian32(head, 0);
            const QByteArray type = head.mid(4, 4);
            if (type == "IDAT" || type == "IEND") return 0;
            if (type == "pHYs") {
                const QByteArray data = file.read(9);
                // Unit 1 is the metre; unit 0 states only the aspect ratio.
                if (length != 9 || data.size() < 9 || data[8] != 1) return 0;
                return static_cast<int>(std::lround(bigEndian32(data, 0) * kMetersPerInch));
            }
            at += 12 + static_cast<qint64>(length);
        }
        return 0;
    }
    if (format == Format::jpeg) {
        // A JFIF segment right after the start marker: units, then the densities.
        if (!file.seek(2)) return 0;
        const QByteArray app0 = file.read(16);
        if (app0.size() < 16 || !app0.startsWith("\xff\xe0") ||
            app0.mid(4, 5) != QByteArray("JFIF\0", 5))
            return 0;
        const int units = static_cast<quint8>(app0[11]);
        const int density = bigEndian16(app0, 12);
        if (units == 1) return density;
        if (units == 2) return static_cast<int>(std::lround(density * 2.54));
        return 0;
    }
    return 0;
}

// Decides the resolution from the file alone: Qt otherwise fills in the screen's resolution
// for a file that states none, so the same file would be read differently on two machines.
void stampResolution(QImage& image, int dpi) {
    if (dpi < kLowestDpi || dpi > kHighestDpi) dpi = kDefaultDpi;
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / kMetersPerInch));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

}  // namespace

Picture load(const QString& path, const Request& request) {
    QFile file;
    if (!host::openRegularFile(file, path)) return {Status::refused, {}};
    const qint64 size = file.size();
    if (size == 0) return {Status::incomplete, {}};
    const QByteArray header = file.read(kHeaderBytes);
    const Format format = formatOf(header);
    QByteArray tail;
    if (format == Format::png || format == Format::jpeg) {
        file.seek(qMax<qint64>(0, size - kTailBytes));
        tail = file.read(kTailBytes);
        if (!hasEnd(format, tail)) return {Status::incomplete, {}};
    }
    const int dpi = statedDpi(file, format);

    Picture picture = format == Format::heif  ? loadHeif(file, request)
                      : format == Format::png ? loadPng(file, request)
                                              : loadWithQt(file, format == Format::jpeg, request);
    if (picture.status == Status::complete) stampResolution(picture.image, dpi);
    return picture;
}

QImage loadWhenComplete(const QString& path, milliseconds wait, const Request& request) {
    const auto deadline = steady_clock::now() + wait;
    std::optional<host::FileStamp> tried;
    bool attempted = false;
    for (;;) {
        // Decoding again only pays when the file changed since the last attempt.
        const std::optional<host::FileStamp> current = host::fileStamp(path);
        if (!attempted || current != tried) {
            attempted = true;
            tried = current;
            Picture picture = load(path, request);
            if (picture.status == Status::complete) return picture.image;
            if (picture.status == Status::refused) return {};
        }
        const auto now = steady_clock::now();
        if (now >= deadline) return {};
        std::this_thread::sleep_for(
            std::min<steady_clock::duration>(kPollInterval, deadline - now));
    }
}

QImage toGrayscale(const QImage& image) {
    if (image.isNull()) return {};
    if (!image.hasAlphaChannel()) return OpaqueGray::of(image);

    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage gray(argb.size(), QImage::Format_Grayscale8);
    if (argb.isNull() || gray.isNull()) return {};
    for (int y = 0; y < argb.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* target = gray.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(source[x]);
            target[x] =
                static_cast<uchar>((qGray(source[x]) * alpha + 255 * (255 - alpha) + 127) / 255);
        }
    }
    gray.setDotsPerMeterX(image.dotsPerMeterX());
    gray.setDotsPerMeterY(image.dotsPerMeterY());
    return gray;
}

}  // namespace PictureLoader
