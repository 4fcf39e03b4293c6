#include "picture/OpaqueGray.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <QColorSpace>

namespace {

// Beyond this many colours (a photograph) the table costs more than it saves.
constexpr size_t kMostColours = 1 << 16;

// The colours of a picture, each with its place in order of appearance: open addressing on
// the 24 bits of an opaque pixel.
class ColourTable {
public:
    ColourTable() : m_keys(kSlots, 0), m_places(kSlots, 0) {}

    // The place of `rgb`, added when new.
    uint32_t placeOf(QRgb rgb) {
        const uint32_t key = (rgb & 0xffffffu) | 0x1000000u;  // never 0, the empty slot
        uint32_t slot = (key * 2654435761u) >> (32 - kBits);
        while (m_keys[slot] != 0) {
            if (m_keys[slot] == key) return m_places[slot];
            slot = (slot + 1) & (kSlots - 1);
        }
        m_keys[slot] = key;
        m_places[slot] = static_cast<uint32_t>(m_colours.size());
        m_colours.push_back(0xff000000u | rgb);
        return m_places[slot];
    }

    bool full() const { return m_colours.size() >= kMostColours; }
    const std::vector<QRgb>& colours() const { return m_colours; }

private:
    // Twice the most colours kept, so that probes stay short and the table never fills.
    static constexpr int kBits = 17;
    static constexpr uint32_t kSlots = 1u << kBits;

    std::vector<uint32_t> m_keys;
    std::vector<uint32_t> m_places;
    std::vector<QRgb> m_colours;
};

QImage byQt(const QImage& image) {
    return image.convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace

QImage OpaqueGray::of(const QImage& image) {
    if (image.format() != QImage::Format_RGB32) return byQt(image);
    const int width = image.width(), height = image.height();
    ColourTable table;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb last = ~row[0];
        for (int x = 0; x < width; ++x) {
            // Screens paint in runs: a pixel like the last one is not looked up again.
            if (row[x] == last) continue;
            last = row[x];
            table.placeOf(last);
            if (table.full()) return byQt(image);
        }
    }

    // Qt's grey of each colour, in the picture's colour space.
    const std::vector<QRgb>& colours = table.colours();
    QImage palette(static_cast<int>(colours.size()), 1, QImage::Format_RGB32);
    if (palette.isNull()) return {};
    std::memcpy(palette.scanLine(0), colours.data(), colours.size() * sizeof(QRgb));
    palette.setColorSpace(image.colorSpace());
    const QImage greys = byQt(palette);
    QImage gray(image.size(), QImage::Format_Grayscale8);
    if (greys.isNull() || gray.isNull()) return {};
    const uchar* grey = greys.constScanLine(0);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* target = gray.scanLine(y);
        QRgb last = ~row[0];
        uchar value = 0;
        for (int x = 0; x < width; ++x) {
            if (row[x] != last) {
                last = row[x];
                value = grey[table.placeOf(last)];
            }
            target[x] = value;
        }
    }
    gray.setDotsPerMeterX(image.dotsPerMeterX());
    gray.setDotsPerMeterY(image.dotsPerMeterY());
    gray.setOffset(image.offset());
    for (const QString& key : image.textKeys()) gray.setText(key, image.text(key));
    return gray;
}
