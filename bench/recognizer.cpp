// Times text recognition on screenshot-like pictures: TesseractRecognizer (engine warm, and
// its first call including engine start) against the `tesseract` command on the same file.
// Plain main; prints its figures. Usage: bench_recognizer [runs]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include "host/TessdataFolder.h"
#include "naming/TesseractRecognizer.h"
#include "support/BenchSupport.h"

namespace {

// All in lower case, because wordAccuracy compares lower-case words; sentence() raises the first
// letter where needed.
const char* const kVocabulary[] = {
    "quarterly", "revenue", "report",   "region",   "north",    "south",   "customer",
    "invoice",   "balance", "forecast", "budget",   "meeting",  "project", "schedule",
    "update",    "status",  "design",   "review",   "release",  "version", "server",
    "database",  "network", "account",  "payment",  "delivery", "order",   "product",
    "market",    "growth",  "team",     "planning", "summary",  "details", "analysis",
    "results",   "target",  "monthly",  "weekly",   "total",    "number",  "value",
};

// A picture on disk and the words drawn on it, lower-cased and without full stops, the form
// wordAccuracy looks up.
struct Screen {
    QString path;
    QStringList words;
};

// Draws its words from the caller's generator, so the result depends on all the draws made before
// it. About one sentence in three also ends in a number from 100 to 9998, as the upper bound is
// exclusive.
QString sentence(QRandomGenerator& random, int words) {
    QStringList parts;
    for (int i = 0; i < words; ++i) {
        QString word = QString::fromLatin1(
            kVocabulary[random.bounded(static_cast<int>(std::size(kVocabulary)))]);
        if (i == 0) word[0] = word[0].toUpper();
        parts.append(word);
    }
    if (random.bounded(3) == 0) parts.append(QString::number(random.bounded(100, 9999)));
    return parts.join(QLatin1Char(' ')) + QLatin1Char('.');
}

// A window-like picture: title bar, a heading, 30 lines of body text, a sidebar tint.
Screen renderScreen(QSize size, const QString& path) {
    // If the font file cannot be loaded, the list of families is empty and the font is asked for
    // by name instead.
    const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    // All positions and font sizes are given for a width of 1920 and multiplied by this. At 2880
    // the scale is 1.5, so body text grows from 16 to 24 pixels and the line step from 29 to 43,
    // cut down from 43.5.
    const double scale = size.width() / 1920.0;
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRect(0, 0, size.width(), int(40 * scale)), QColor(225, 225, 228));
    painter.fillRect(QRect(0, int(40 * scale), int(260 * scale), size.height()),
                     QColor(238, 238, 242));

    // Seeded with the width, so a given size carries the same text on every run and results stay
    // comparable.
    QRandomGenerator random(size.width());
    QStringList lines;
    QFont heading(family);
    heading.setPixelSize(int(34 * scale));
    heading.setBold(true);
    painter.setFont(heading);
    painter.setPen(QColor(20, 20, 20));
    const QString title = QStringLiteral("Quarterly Revenue Report Region North");
    painter.drawText(int(300 * scale), int(100 * scale), title);
    lines.append(title);

    QFont body(family);
    body.setPixelSize(int(16 * scale));
    painter.setFont(body);
    painter.setPen(QColor(40, 40, 40));
    const int lineHeight = int(29 * scale);
    // At 1920x1080 the last baseline is 150 + 29 * 29 = 991, still inside the picture. A larger
    // step or more lines would push text off the bottom, where it would count as expected but
    // could not be read.
    for (int i = 0; i < 30; ++i) {
        const QString line = sentence(random, 9 + random.bounded(4));
        painter.drawText(int(300 * scale), int(150 * scale) + i * lineHeight, line);
        lines.append(line);
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    image.save(path);

    // Brings the drawn lines into the form of the lookup: "Region" becomes "region" and "4821."
    // becomes "4821". Repeated words stay in the list.
    QStringList words;
    for (const QString& line : lines)
        for (const QString& word : line.split(QLatin1Char(' ')))
            words.append(word.toLower().remove(QLatin1Char('.')));
    return {path, words};
}

// Share of the rendered words found in the recognised text.
double wordAccuracy(const QStringList& expected, const QString& text) {
    // A set, so how often or where a word was read does not matter: if "revenue" was drawn five
    // times and read once, all five count as hits.
    QSet<QString> found;
    for (const QString& word : text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        found.insert(QString(word).remove(QLatin1Char('.')));
    int hits = 0;
    for (const QString& word : expected) hits += found.contains(word) ? 1 : 0;
    // An empty expectation gives 0 rather than a division by zero; 300 hits out of 320 words give
    // 93.75.
    return expected.isEmpty() ? 0 : 100.0 * hits / expected.size();
}

// Runs fn on a thread of its own, so that it starts with no engine.
template <typename Fn>
void onFreshThread(Fn fn) {
    // The join comes before the return, so fn may capture the caller's locals by reference and the
    // caller can read what it stored.
    std::thread thread(fn);
    thread.join();
}

// Linux gives ru_maxrss in kilobytes. It is a peak for the whole process and never falls, so each
// later figure includes everything done before it.
long peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// User and system time summed over all threads of the process. With several threads at work it can
// therefore exceed the wall time of the same stretch.
double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Keeps a second engine alive on a thread of its own, as a naming pool of two would; the
// recognizer then runs each engine single-threaded.
class SecondEngine final {
public:
    SecondEngine()
        : m_thread([this] {
              QImage small(64, 64, QImage::Format_Grayscale8);
              small.fill(255);
              // A blank picture is enough to start the engine on this thread.
              TesseractRecognizer::textInPicture(small);
              m_started.set_value();
              // Blocks until the destructor releases it, which keeps the thread, and the engine
              // that belongs to it, alive meanwhile.
              m_release.get_future().wait();
          }) {
        // The constructor returns only once the second engine has been started, so its start does
        // not fall into the caller's measurements.
        m_started.get_future().wait();
    }
    // The release has to come before the join; the other way round, the join would wait forever
    // for a thread that waits for the release.
    ~SecondEngine() {
        m_release.set_value();
        m_thread.join();
    }

private:
    // Members are constructed in the order of declaration. The thread uses both promises at once,
    // so it has to stay the last member.
    std::promise<void> m_started;
    std::promise<void> m_release;
    std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
    // Leaves a platform chosen by the caller alone, and has to run before the QApplication is
    // constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // Text that is not a number makes atoi return 0, which is raised to 1, so the divisions by
    // runs and the medians below have at least one value.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    QTemporaryDir folder;
    const std::vector<Screen> screens{
        renderScreen(QSize(1920, 1080), folder.filePath(QStringLiteral("screen-1920x1080.png"))),
        renderScreen(QSize(2880, 1800), folder.filePath(QStringLiteral("screen-2880x1800.png"))),
    };
    std::printf("tessdata: %s, %d runs each, median in ms\n", qPrintable(host::tessdataDirectory()),
                runs);

    for (const QString& languages : {QStringLiteral("eng"), QStringLiteral("deu+eng")}) {
        std::vector<double> starts;
        for (int i = 0; i < runs; ++i) {
            // A new thread for each run makes every run start an engine again. The clock runs
            // inside the thread, so creating and joining it is not counted.
            onFreshThread([&] {
                QImage small(64, 64, QImage::Format_Grayscale8);
                small.fill(255);
                starts.push_back(bench::millisecondsOf(
                    [&] { TesseractRecognizer::textInPicture(small, {}, languages); }));
            });
        }
        std::printf("engine start with %s (Init, and a blank 64x64 picture): %.0f\n",
                    qPrintable(languages), bench::median(starts));
    }

    TesseractRecognizer recognizer;
    for (const Screen& screen : screens) {
        const QUrl url = QUrl::fromLocalFile(screen.path);
        std::printf("\n%s\n", qPrintable(QDir(screen.path).dirName()));

        // The first pass has one engine in the process, the second keeps another alive beside it.
        for (const bool parallel : {true, false}) {
            std::unique_ptr<SecondEngine> second;
            if (!parallel) second = std::make_unique<SecondEngine>();
            double firstCall = 0;
            double cpu = 0;
            QString text;
            std::vector<double> warm;
            // One thread makes all the calls of a pass: the first includes the engine start, the
            // following ones find the engine warm. The text of the first call is the one checked
            // for accuracy.
            onFreshThread([&] {
                firstCall = bench::millisecondsOf([&] { text = recognizer.recognizedText(url); });
                // Read after the first call, so the start of the engine is left out of the average
                // CPU time per warm call.
                const double cpuBefore = cpuMilliseconds();
                for (int i = 0; i < runs; ++i)
                    warm.push_back(bench::millisecondsOf([&] { recognizer.recognizedText(url); }));
                cpu = (cpuMilliseconds() - cpuBefore) / runs;
            });
            // Ends the second engine before the command is timed, so that it is not around during
            // those runs.
            second.reset();
            std::vector<double> command;
            // The command is held to one thread in just the pass where the recognizer is, so that
            // like is compared with like.
            for (int i = 0; i < runs; ++i)
                command.push_back(bench::tesseractCommandMs(screen.path, !parallel));

            // The ratio printed from these is below 1 when the recognizer is faster: 400 ms
            // against 500 ms gives 0.80.
            const double ours = bench::median(warm);
            const double theirs = bench::median(command);
            std::printf(
                "  %s\n    recognizedText %5.0f (cpu %5.0f)   tesseract command %5.0f%s   "
                "ratio %.2f   first call %5.0f   words found %.1f%%\n",
                parallel ? "one engine (OpenMP in the engine)"
                         : "two engines (each single-threaded)",
                ours, cpu, theirs, parallel ? "" : " (OMP_THREAD_LIMIT=1)", ours / theirs,
                firstCall, wordAccuracy(screen.words, text));
        }
    }
    std::printf("\npeak RSS after the screens: %ld MB\n", peakRssMegabytes());

    // Pictures that must stay cheap: the size is refused before decoding.
    const QString huge = folder.filePath(QStringLiteral("huge.png"));
    {
        // One bit per pixel keeps the bench's own copy at 20000 * 20000 / 8 = 50 MB; with 32 bits
        // it would take 1.6 GB and drown the figure being measured.
        QImage mono(20000, 20000, QImage::Format_Mono);
        mono.fill(1);
        mono.save(huge);
    }
    // Here the clock is outside the thread, so starting and joining the thread is included, unlike
    // in the engine starts above.
    const double hugeTime = bench::millisecondsOf(
        [&] { onFreshThread([&] { recognizer.recognizedText(QUrl::fromLocalFile(huge)); }); });
    std::printf(
        "20000x20000 PNG: %.0f ms, peak RSS %ld MB (the test's own 50 MB picture "
        "included)\n",
        hugeTime, peakRssMegabytes());

    // The largest kind of picture that is still read: an 8K screen with a little text.
    const QString large = folder.filePath(QStringLiteral("screen-7680x4320.png"));
    {
        // 7680 * 4320 pixels of 4 bytes are about 133 MB. The block frees them before the
        // recognition, but the process peak keeps them.
        QImage picture(7680, 4320, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(64);
        painter.setFont(font);
        painter.drawText(200, 300, QStringLiteral("Quarterly Revenue Report Region North"));
        painter.end();
        picture.save(large);
    }
    QString largeText;
    const double largeTime = bench::millisecondsOf([&] {
        onFreshThread([&] { largeText = recognizer.recognizedText(QUrl::fromLocalFile(large)); });
    });
    std::printf(
        "7680x4320 PNG: %.0f ms, \"%s\", peak RSS %ld MB (the bench's own 130 MB picture "
        "included)\n",
        largeTime, qPrintable(largeText), peakRssMegabytes());
    return 0;
}
