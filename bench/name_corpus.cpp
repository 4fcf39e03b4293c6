// Names the screens of a corpus (bench/corpus/build.sh) the way the application does: the
// application word from the desktop entry of the recorded window class, and what the desktop
// said of the capture (front window title and frame, screen and work area, the machine's
// names). Plain main. Usage: bench_name_corpus [--picture-only] [--text] [--runs N] corpus-folder
// Prints: file, kind, name, time, how each early stop ended (tab-separated). --picture-only
// names from the picture alone; --text prints the text read instead. With --runs the time is
// the median of N namings on a warm engine, beside the median of N runs of the `tesseract`
// command on the same file (the two taken in turn), and the ratio; the name is also checked
// against the one the whole page's text gives, and a summary of the ratios closes the run.

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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
#include "support/BenchSupport.h"

namespace {

QRect rectOf(const QString& text) {
    const QStringList v = text.split(QLatin1Char(','));
    if (v.size() != 4) return {};
    return QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
}

// The names of the whole-page path: every line read, then the name built from them.
class WholePage final : public TextRecognizer {
public:
    QString recognizedText(const QUrl& url) override { return m_inner.recognizedText(url); }
    QString recognizedText(const QUrl& url, const Enough&, const CaptureContext& context) override {
        return m_inner.recognizedText(url, {}, context);
    }

private:
    TesseractRecognizer m_inner;
};

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    bool pictureOnly = false, showText = false;
    int runs = 0;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "--picture-only") == 0) pictureOnly = true;
        if (std::strcmp(argv[first], "--text") == 0) showText = true;
        if (std::strcmp(argv[first], "--runs") == 0 && first + 1 < argc)
            runs = std::max(1, std::atoi(argv[++first]));
    }
    if (first >= argc) {
        std::fprintf(
            stderr,
            "usage: bench_name_corpus [--picture-only] [--text] [--runs N] corpus-folder\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[first]);
    QFile index(folder + QStringLiteral("/index.tsv"));
    if (!index.open(QIODevice::ReadOnly | QIODevice::Text)) return 1;

    host::DesktopEntries entries;
    auto recognizer = std::make_shared<TesseractRecognizer>();
    const ScreenshotNamer namer(recognizer);
    const ScreenshotNamer whole(std::make_shared<WholePage>());
    recognizer->prepare();
    QTextStream in(&index);
    in.readLine();  // header
    qint64 totalMs = 0;
    int count = 0, different = 0;
    std::vector<double> ratios;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char('\t'));
        if (f.size() < 9) continue;
        const QString instance = f[2], className = f[3], executable = f[4];
        QString appName = className;
        const auto entry = entries.find(instance, className, executable);
        if (entry) appName = host::DesktopEntries::applicationName(*entry, {className, executable});
        CaptureContext context;
        if (!pictureOnly) {
            context.windowTitle = f[5];
            context.windowFrame = rectOf(f[6]);
            // Inside the decorations, where the index says (a later column).
            if (f.size() > 10) context.windowContent = rectOf(f[10]);
            context.terminalWindow = entry && entry->terminalEmulator;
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
        const QString path = folder + QLatin1Char('/') + f[0];
        const QUrl url = QUrl::fromLocalFile(path);
        QElapsedTimer timer;
        timer.start();
        QString name = namer.suggestFilename(url, appName, context);
        const qint64 firstMs = timer.elapsed();
        totalMs += firstMs;
        ++count;
        // How each early stop ended: which check read on to the page's end.
        const QString outcomes =
            TesseractRecognizer::takeEarlyStopOutcomes().join(QLatin1Char(','));
        if (runs == 0) {
            std::printf("%s\t%s\t%s\t%lld ms\t%s\n", qPrintable(f[0]), qPrintable(f[1]),
                        qPrintable(name), static_cast<long long>(firstMs),
                        qPrintable(outcomes.isEmpty() ? QStringLiteral("-") : outcomes));
            std::fflush(stdout);
            continue;
        }
        std::vector<double> namingMs, commandMs;
        for (int i = 0; i < runs; ++i) {
            namingMs.push_back(bench::millisecondsOf(
                [&] { name = namer.suggestFilename(url, appName, context); }));
            commandMs.push_back(bench::tesseractCommandMs(path, false));
        }
        TesseractRecognizer::takeEarlyStopOutcomes();
        const QString wholeName = whole.suggestFilename(url, appName, context);
        const bool same = wholeName == name;
        if (!same) ++different;
        const double n = bench::median(namingMs), c = bench::median(commandMs);
        ratios.push_back(n / c);
        std::printf("%s\t%s\t%s\t%.0f ms\t%.0f ms\t%.3f\t%s\t%s\n", qPrintable(f[0]),
                    qPrintable(f[1]), qPrintable(name), n, c, n / c,
                    qPrintable(outcomes.isEmpty() ? QStringLiteral("-") : outcomes),
                    same ? "same" : qPrintable(QStringLiteral("DIFFERENT: ") + wholeName));
        std::fflush(stdout);
    }
    std::fprintf(stderr, "%d screens, %lld ms in all\n", count, static_cast<long long>(totalMs));
    if (!ratios.empty())
        std::printf(
            "ratio to the command over %zu screens: median %.3f, p90 %.3f, max %.3f; "
            "%d names differ from the whole page's\n",
            ratios.size(), quantile(ratios, 0.5), quantile(ratios, 0.9), quantile(ratios, 1.0),
            different);
    return 0;
}
