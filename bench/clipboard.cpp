// Times ClipboardWriter::copy on the GUI thread for ordinary and oversized pictures, and the
// wait for the decoded PNG when a reader asks for it; prints the process's peak memory during
// each copy and read.
// Plain main; prints its figures. Usage: bench_clipboard

#include <cstdio>
#include <functional>

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include "fileops/ClipboardWriter.h"
#include "host/PebbloraLog.h"

namespace {

// Peak resident memory since the last reset (Linux VmHWM), in MB.
long peakMegabytes() {
    // The proc file exists on Linux alone; where it can't be opened, or has no such line, the
    // result is -1 and is printed as it stands.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // A line such as "VmHWM:  204800 kB" loses its six-character tag and its padding; the first
    // field, 204800, divided by 1024 gives 200. The division drops any remainder.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return -1;
}

// Writing 5 brings the mark down to what is resident now, not to zero, so memory still held counts
// in the next peak. If the file can't be opened, the earlier peak stays.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

bool save(const QImage& image, const QString& path, const char* format, int quality = -1) {
    return image.save(path, format, quality);
}

// Clearing comes before the reset and the timer, so neither figure includes it, and a failed copy
// can't be followed by a read of the previous run's picture.
void measure(const char* label, const QString& path, CopyBehavior behavior) {
    QGuiApplication::clipboard()->clear();
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const bool copied = ClipboardWriter::copy(QUrl::fromLocalFile(path), behavior);
    const double copyMs = timer.nsecsElapsed() / 1e6;

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    timer.restart();
    // The size is 0 when the clipboard has no data or offers no PNG. The read has its own timer,
    // so work put off until a reader asks shows here and not in the copy time.
    const qsizetype pngBytes = data ? data->data(QStringLiteral("image/png")).size() : 0;
    const double pngMs = timer.nsecsElapsed() / 1e6;
    std::printf("%-34s copy %s %8.1f ms   image/png %10lld bytes after %8.1f ms   peak %5ld MB\n",
                label, copied ? "ok  " : "FAIL", copyMs, static_cast<long long>(pngBytes), pngMs,
                peakMegabytes());
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the application object, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    host::PebbloraLog::setPathForTesting(dir.filePath(QStringLiteral("Pebblora.log")));

    // A full-HD and a 5K screenshot, PNG.
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(Qt::white);
    // Scattered pixels of changing colour keep the picture from compressing like a plain white
    // one. The largest value, 0x203040 + 1918 * 1077, is about 4.2 million and stays within the 24
    // colour bits.
    for (int y = 0; y < screen.height(); y += 3)
        for (int x = 0; x < screen.width(); x += 7) screen.setPixel(x, y, 0x203040 + x * y);
    save(screen, dir.filePath(QStringLiteral("hd.png")), "PNG");
    save(screen.scaled(5120, 2880), dir.filePath(QStringLiteral("5k.png")), "PNG");
    save(screen.scaled(4000, 3000), dir.filePath(QStringLiteral("12mp.jpg")), "JPEG", 90);

    // 100 MB of bytes under a picture name.
    QByteArray noise(100 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run. The size is a multiple of four, so filling
    // by 32-bit words leaves no tail unset.
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    {
        QFile file(dir.filePath(QStringLiteral("100mb.png")));
        file.open(QIODevice::WriteOnly);
        file.write(noise);
    }
    // Gives the 100 MB back before measuring; still resident, it would be part of every peak that
    // follows.
    noise.clear();
    noise.squeeze();

    // 20000 x 20000, as PNG and as JPEG.
    {
        // One byte per pixel keeps this at 400 MB, where a 32-bit format would take 1.6 GB. The
        // block frees it before the first measurement.
        QImage huge(20000, 20000, QImage::Format_Grayscale8);
        huge.fill(200);
        save(huge, dir.filePath(QStringLiteral("20k.png")), "PNG");
        save(huge, dir.filePath(QStringLiteral("20k.jpg")), "JPEG", 80);
    }
    std::printf("fixtures ready, peak %ld MB\n\n", peakMegabytes());

    const struct {
        const char* label;
        const char* name;
        CopyBehavior behavior;
    } runs[] = {
        {"full-HD PNG, image and file", "hd.png", CopyBehavior::imageAndFile},
        {"5K PNG, image and file", "5k.png", CopyBehavior::imageAndFile},
        {"12 MP JPEG, image and file", "12mp.jpg", CopyBehavior::imageAndFile},
        {"100 MB file, image and file", "100mb.png", CopyBehavior::imageAndFile},
        {"20000x20000 PNG, image and file", "20k.png", CopyBehavior::imageAndFile},
        {"20000x20000 JPEG, image and file", "20k.jpg", CopyBehavior::imageAndFile},
        {"12 MP JPEG, file only", "12mp.jpg", CopyBehavior::file},
    };
    for (const auto& run : runs)
        measure(run.label, dir.filePath(QString::fromLatin1(run.name)), run.behavior);
    return 0;
}
