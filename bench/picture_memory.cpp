// Peak memory of reading pictures that are small files but huge when decoded: a 7000x7000
// HEIC of a few tens of KB, four of them in the naming pool followed by an ordinary
// screenshot, and a 16-bit RGBA PNG of 5600x5600, read by the recognizer, as thumbnails and
// for the clipboard. Each case runs in a process of its own, so that its peak is its own.
// Plain main; prints one line per case. Usage: bench_picture_memory

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include "core/PebbloraSettings.h"
#include "fileops/ClipboardWriter.h"
#include "naming/TesseractRecognizer.h"
#include "picture/PictureLoader.h"
#include "picture/RenderedPictures.h"

namespace {

// A matching line such as "VmHWM:   123456 kB" loses its label, is trimmed and split at spaces,
// and its first piece gives 123456. The field has to carry its colon, or the colon would stay in
// front of the number. The result is -1 when the file cannot be opened or no line starts with the
// field.
long statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                .trimmed()
                .split(' ')
                .first()
                .toLong();
    return -1;
}

// The letters grow with the picture: a width of 7000 gives 116 pixels and 5600 gives 93, while
// 1280 would give 21 and is raised to 24.
QImage textPicture(QSize size, QImage::Format format) {
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(24, size.width() / 60));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(font.pixelSize(), font.pixelSize() * 2,
                     QStringLiteral("Quarterly revenue report"));
    return image;
}

// The child: runs one case and prints its figures.
int runCase(const QString& mode, const QStringList& paths) {
    // Taken before any picture is read, so that the parent can show the start beside the peak.
    const long before = statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    QString outcome;
    if (mode == QLatin1String("recognize")) {
        // As the app names: a pool of two, the last path an ordinary screenshot.
        auto recognizer = std::make_shared<TesseractRecognizer>();
        // The tasks write to lastDone and texts by reference, so both have to outlive
        // waitForDone() below. Each task fills only its own slot of texts, which is sized
        // beforehand, so the tasks need no lock.
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        qint64 lastDone = 0;
        QStringList texts(paths.size());
        for (qsizetype i = 0; i < paths.size(); ++i)
            pool.start([&, i] {
                texts[i] = recognizer->recognizedText(QUrl::fromLocalFile(paths[i]));
                // With five paths only the task for index 4 stores the time, which shows how long
                // the ordinary screenshot had to wait behind the four large ones.
                if (i == paths.size() - 1) lastDone = timer.elapsed();
            });
        // After this no task is running, so lastDone and texts can be read here.
        pool.waitForDone();
        outcome = QStringLiteral("last named after %1 ms, texts %2")
                      .arg(lastDone)
                      .arg(texts.join(QStringLiteral(" | ")).left(120));
    } else if (mode == QLatin1String("decode")) {
        // What the recognizer is handed, without the recognition.
        for (const QString& path : paths) {
            // The image lives for one turn of the loop, so two decoded pictures are not held here
            // at once.
            const QImage image = PictureLoader::load(path).image;
            outcome += QStringLiteral("%1x%2 ").arg(image.width()).arg(image.height());
        }
    } else if (mode == QLatin1String("thumbnail")) {
        for (const QString& path : paths) {
            const QImage image =
                PictureLoader::load(path, {.colour = true, .maxSize = QSize(128, 96)}).image;
            outcome += QStringLiteral("%1x%2 ").arg(image.width()).arg(image.height());
        }
    } else if (mode == QLatin1String("clipboard")) {
        ClipboardWriter::copy(QUrl::fromLocalFile(paths.first()), CopyBehavior::image);
        // Asking for the data and decoding it again both come before the peak is read below, so
        // their memory is part of this case's figure.
        const QByteArray png =
            QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png"));
        const QImage decoded = QImage::fromData(png);
        outcome = QStringLiteral("png %1x%2").arg(decoded.width()).arg(decoded.height());
    }
    // VmHWM is the kernel's high-water mark for the whole process, so one reading at the end is
    // enough. The parent picks the figures out by position: peak, start, milliseconds. The outcome
    // comes last because it may contain spaces itself.
    std::printf("%ld %ld %lld %s\n", statusKilobytes("VmHWM:"), before,
                static_cast<long long>(timer.elapsed()), qPrintable(outcome));
    return 0;
}

}  // namespace

// Plays both parts. Started plainly, it writes the pictures and then starts itself once per case;
// started as "--case recognize a.heic", it runs that one case and prints a single line for the
// parent to read.
int main(int argc, char** argv) {
    // Has to be set before the QApplication is constructed, which is when Qt chooses its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // On Unix QApplication takes over the locale of the environment; this puts the decimal point
    // back for C number formatting and parsing.
    std::setlocale(LC_NUMERIC, "C");
    QStringList arguments = QCoreApplication::arguments();
    // A size above 2 guarantees that the mode exists; the paths from index 3 on may be an empty
    // list.
    if (arguments.size() > 2 && arguments[1] == QLatin1String("--case"))
        return runCase(arguments[2], arguments.mid(3));

    // The children read their pictures from this folder, which is deleted with its contents when
    // main returns.
    QTemporaryDir dir;
    const QString heic = dir.filePath(QStringLiteral("huge.heic"));
    if (!rendered_pictures::save(textPicture(QSize(7000, 7000), QImage::Format_RGB32), heic,
                                 QStringLiteral("heic"))) {
        std::fprintf(stderr, "cannot write HEIC here\n");
        return 1;
    }
    QStringList heics;
    for (int i = 1; i <= 4; ++i) {
        heics << dir.filePath(QStringLiteral("huge-%1.heic").arg(i));
        QFile::copy(heic, heics.last());
    }
    const QString png16 = dir.filePath(QStringLiteral("deep.png"));
    {
        // The inner block frees this image before the cases start: 5600 x 5600 pixels of 8 bytes
        // each are about 251 MB.
        QImage deep = textPicture(QSize(5600, 5600), QImage::Format_RGBA64);
        QImageWriter writer(png16, "png");
        writer.setQuality(0);  // the strongest compression
        if (!writer.write(deep)) return 1;
    }
    const QString ordinary = dir.filePath(QStringLiteral("ordinary.png"));
    textPicture(QSize(1280, 720), QImage::Format_RGB32).save(ordinary);
    std::printf("files: HEIC 7000x7000 %lld bytes, PNG 16-bit RGBA 5600x5600 %lld bytes\n",
                QFileInfo(heic).size(), QFileInfo(png16).size());

    // The mode selects the branch in runCase, and the paths are handed to it in this order. The
    // ordinary screenshot has to stay last, because runCase times the last path.
    const struct {
        const char* name;
        const char* mode;
        QStringList paths;
    } cases[] = {
        {"recognizer, one HEIC 7000x7000", "recognize", {heic}},
        {"recognizer, four HEIC 7000x7000 then a 1280x720 PNG", "recognize",
         heics + QStringList{ordinary}},
        {"recognizer, PNG 16-bit RGBA 5600x5600", "recognize", {png16}},
        {"grey decode alone, PNG 16-bit RGBA 5600x5600", "decode", {png16}},
        {"thumbnails, the HEIC and the 16-bit PNG", "thumbnail", {heic, png16}},
        {"clipboard, the HEIC as PNG", "clipboard", {heic}},
    };
    std::printf("%-56s %10s %10s %9s  %s\n", "case", "peak MB", "start MB", "ms", "outcome");
    for (const auto& c : cases) {
        QProcess child;
        // The order matches what main reads in the child: "--case" at index 1, the mode at 2, the
        // paths from 3 on.
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--case"), QString::fromLatin1(c.mode)} + c.paths);
        // Waits up to ten minutes. A child prints only when its case is done, so one that takes
        // longer has no figures and is reported as failed.
        child.waitForFinished(600000);
        const QStringList figures =
            QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        // A child that died without printing leaves an empty string, which splits into one empty
        // piece and so lands here.
        if (figures.size() < 3) {
            std::printf("%-56s failed\n", c.name);
            continue;
        }
        // The child reports kilobytes, so 512000 is shown as 500 MB.
        std::printf("%-56s %10.0f %10.0f %9s  %s\n", c.name, figures[0].toDouble() / 1024,
                    figures[1].toDouble() / 1024, qPrintable(figures[2]),
                    qPrintable(figures.mid(3).join(QLatin1Char(' '))));
    }
    return 0;
}
