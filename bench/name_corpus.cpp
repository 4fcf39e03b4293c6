// Names the screens of a corpus (bench/corpus/build.sh) the way the application does: the
// application word from the desktop entry of the recorded window class, and what the desktop
// said of the capture (front window title and frame, screen and work area, the machine's
// names). Plain main. Usage: bench_name_corpus [--picture-only] [--text] corpus-folder
// Prints: file, kind, name (tab-separated). --picture-only names from the picture alone;
// --text prints the text read instead.

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <QUrl>

#include "host/DesktopEntries.h"
#include "host/MachineIdentity.h"
#include "naming/ScreenshotNamer.h"
#include "naming/TesseractRecognizer.h"

namespace {

QRect rectOf(const QString& text) {
    const QStringList v = text.split(QLatin1Char(','));
    if (v.size() != 4) return {};
    return QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    bool pictureOnly = false, showText = false;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "--picture-only") == 0) pictureOnly = true;
        if (std::strcmp(argv[first], "--text") == 0) showText = true;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench_name_corpus [--picture-only] corpus-folder\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[first]);
    QFile index(folder + QStringLiteral("/index.tsv"));
    if (!index.open(QIODevice::ReadOnly | QIODevice::Text)) return 1;

    host::DesktopEntries entries;
    const ScreenshotNamer namer(std::make_shared<TesseractRecognizer>());
    QTextStream in(&index);
    in.readLine();  // header
    qint64 totalMs = 0;
    int count = 0;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char('\t'));
        if (f.size() < 9) continue;
        const QString instance = f[2], className = f[3], executable = f[4];
        QString appName = className;
        if (const auto entry = entries.find(instance, className, executable))
            appName = host::DesktopEntries::applicationName(*entry, {className, executable});
        CaptureContext context;
        if (!pictureOnly) {
            context.windowTitle = f[5];
            context.windowFrame = rectOf(f[6]);
            const QStringList size = f[7].split(QLatin1Char('x'));
            const QRect screen(0, 0, size.value(0).toInt(), size.value(1).toInt());
            const QRect work = rectOf(f[8]);
            context.screens = {{screen, work.isEmpty() ? screen : work}};
            context.machineNames = host::machineNames();
            // The login of the session that was captured, which need not be ours.
            if (f.size() > 9 && !f[9].isEmpty() && !context.machineNames.isEmpty())
                context.machineNames[0] = f[9];
        }
        if (showText) {
            TesseractRecognizer reader;
            std::printf("%s\n  %s\n", qPrintable(f[0]),
                        qPrintable(reader.recognizedText(
                            QUrl::fromLocalFile(folder + QLatin1Char('/') + f[0]), {}, context)));
            continue;
        }
        QElapsedTimer timer;
        timer.start();
        const QString name = namer.suggestFilename(
            QUrl::fromLocalFile(folder + QLatin1Char('/') + f[0]), appName, context);
        totalMs += timer.elapsed();
        ++count;
        // How each early stop ended: which check read on to the page's end.
        const QString outcomes =
            TesseractRecognizer::takeEarlyStopOutcomes().join(QLatin1Char(','));
        std::printf("%s\t%s\t%s\t%lld ms\t%s\n", qPrintable(f[0]), qPrintable(f[1]),
                    qPrintable(name), static_cast<long long>(timer.elapsed()),
                    qPrintable(outcomes.isEmpty() ? QStringLiteral("-") : outcomes));
        std::fflush(stdout);
    }
    std::fprintf(stderr, "%d screens, %lld ms in all\n", count, static_cast<long long>(totalMs));
    return 0;
}
