// Times the naming of one screenshot, file to name, on warm engines: the fast path (the first
// lines only, until the name is decided), the whole-page path the names were always built
// from, and the `tesseract` command on the same file; prints the medians and the ratios and
// whether both paths give the same name. Then the fast path again with several models
// (PEBBLORA_BENCH_LANGUAGES, "deu+eng" unless set), against English and against the command
// with the same models.
// Plain main. Usage: bench_naming_speed [runs] [extra.png ...]  (bench/naming_speed.sh adds a
// real browser window)

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include "naming/ScreenshotNamer.h"
#include "naming/TesseractRecognizer.h"
#include "support/BenchSupport.h"

namespace {

// Plain ASCII, because sentence() reads this table as Latin-1 and the German one as UTF-8. Adding
// or removing words changes which ones the seeded generator picks, and so the rendered pages,
// which makes new figures hard to compare with old ones.
const char* const kVocabulary[] = {
    "quarterly", "revenue",  "report",  "region",  "customer", "invoice", "balance",
    "forecast",  "budget",   "meeting", "project", "schedule", "update",  "status",
    "design",    "review",   "release", "version", "server",   "network", "account",
    "payment",   "delivery", "product", "market",  "growth",   "summary", "analysis",
};

// The same kind of page in German, with umlauts and ß.
const char* const kGermanVocabulary[] = {
    "Quartalsbericht", "Umsätze",  "Größe",      "Straße",    "Übersicht", "Gebühren",
    "Kunden",          "Rechnung", "Prüfung",    "Abschluss", "Änderung",  "Zahlungen",
    "Lieferung",       "Märkte",   "Wachstum",   "Planung",   "Öffnung",   "Besprechung",
    "Geschäft",        "Haushalt", "Ergebnisse", "Maßnahmen", "für",       "über",
};

// The font is registered on the first call and its name kept for the later ones. That call needs
// the application object to exist, so no screen may be drawn before main() has made it.
QString family() {
    static const QString name = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        // A font file that can't be loaded gives id -1 and an empty list; the name is then left to
        // the system's own fonts, and the pages may look different from one machine to another.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return name;
}

// Words are drawn with repetition, one draw each, so the same generator state gives the same
// sentence. At least one word is needed, since the first one is capitalised without a check:
// "revenue report" becomes "Revenue report."
QString sentence(QRandomGenerator& random, int words, bool german = false) {
    QStringList parts;
    for (int i = 0; i < words; ++i)
        parts.append(
            german ? QString::fromUtf8(kGermanVocabulary[random.bounded(
                         static_cast<int>(std::size(kGermanVocabulary)))])
                   : QString::fromLatin1(
                         kVocabulary[random.bounded(static_cast<int>(std::size(kVocabulary)))]));
    parts[0][0] = parts[0][0].toUpper();
    return parts.join(QLatin1Char(' ')) + QLatin1Char('.');
}

// The given y is the baseline of the first line, not its top, and each further line goes
// lineHeight lower. A single line can therefore pass 0. The colour is the pen the caller has set.
void drawLines(QPainter& painter, int x, int y, int pixelSize, int lineHeight,
               const QStringList& lines, bool bold = false) {
    QFont font(family());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
    for (const QString& line : lines) {
        painter.drawText(x, y, line);
        y += lineHeight;
    }
}

// Title bar, sidebar, a heading and 30 lines of body text.
QImage denseScreen(QSize size, bool german = false) {
    // Every measure is given for a width of 1920 and scaled from there. At 2880 the factor is 1.5:
    // the heading grows from 34 to 51 pixels, the body text from 16 to 24, and the line step from
    // 29 to 43, as 43.5 is cut to a whole pixel.
    const double s = size.width() / 1920.0;
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), int(40 * s)), QColor(225, 225, 228));
    painter.fillRect(QRect(0, int(40 * s), int(260 * s), size.height()), QColor(238, 238, 242));
    painter.setPen(QColor(20, 20, 20));
    drawLines(painter, int(300 * s), int(100 * s), int(34 * s), 0,
              {german ? QStringLiteral("Quartalsbericht Umsätze Region Nord")
                      : QStringLiteral("Quarterly Revenue Report Region North")},
              true);
    // Seeded with the width, so a given size and language shows the same text on each run, while
    // the two English sizes show different text.
    QRandomGenerator random(size.width());
    QStringList body;
    // Each line has 9 to 12 words. The count is drawn before the words, as an argument of the
    // call, so both come from the one generator in a fixed order.
    for (int i = 0; i < 30; ++i) body.append(sentence(random, 9 + random.bounded(4), german));
    drawLines(painter, int(300 * s), int(150 * s), int(16 * s), int(29 * s), body);
    return image;
}

// Very little text: three lines with baselines at 70, 110 and 150. The two buttons are one string
// with a wide gap, so they share a line.
QImage sparseDialog() {
    QImage image(900, 400, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter painter(&image);
    painter.setPen(QColor(20, 20, 20));
    drawLines(painter, 40, 70, 22, 40,
              {QStringLiteral("Delete this file?"), QStringLiteral("It cannot be undone."),
               QStringLiteral("Cancel      Delete")});
    return image;
}

// A dialog of three short lines on an empty desktop, the whole screen captured.
QImage sparseDesktop() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(58, 90, 122));
    QPainter painter(&image);
    // The window spans 390 to 630 down the screen and its text has baselines at 470, 506 and 542,
    // all below the 32-pixel title bar. The rest of the screen is one flat colour with nothing to
    // read.
    painter.fillRect(QRect(710, 390, 500, 240), QColor(246, 246, 246));
    painter.fillRect(QRect(710, 390, 500, 32), QColor(225, 225, 228));
    painter.setPen(QColor(20, 20, 20));
    drawLines(painter, 740, 470, 18, 36,
              {QStringLiteral("Unable to mount the backup drive"),
               QStringLiteral("The device is busy."), QStringLiteral("Close")});
    return image;
}

QImage twoColumns() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(20, 20, 20));
    drawLines(painter, 100, 90, 32, 0, {QStringLiteral("Weekly Planning Notes")}, true);
    // A fixed seed again. The left column takes its words from the generator before the right one,
    // so changing the left changes both.
    QRandomGenerator random(2);
    QStringList left, right;
    for (int i = 0; i < 28; ++i) left.append(sentence(random, 6));
    for (int i = 0; i < 28; ++i) right.append(sentence(random, 6));
    // Both columns use the same start and line step, so their rows line up across the gap and a
    // reader has to tell the columns apart by the space between them.
    drawLines(painter, 100, 160, 18, 30, left);
    drawLines(painter, 1000, 160, 18, 30, right);
    return image;
}

// The names of the whole-page path: the namer given the whole page's text.
class WholePage final : public TextRecognizer {
public:
    // Shares the recognizer of the fast path and makes none of its own, so the two paths are
    // compared on the same options and the same preparation.
    explicit WholePage(std::shared_ptr<TesseractRecognizer> inner) : m_inner(std::move(inner)) {}
    // Passes on the address alone, with no condition for stopping early.
    QString recognizedText(const QUrl& url) override { return m_inner->recognizedText(url); }

private:
    std::shared_ptr<TesseractRecognizer> m_inner;
};

}  // namespace

int main(int argc, char** argv) {
    // A platform set by the user is kept; without one the benchmark runs with no display. It has
    // to come before the application object, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Has to follow the application object, which takes the locale from the environment. Under a
    // German locale the ratios would otherwise print as 0,412 and not 0.412.
    std::setlocale(LC_NUMERIC, "C");
    // Text that isn't a number counts as 0 and is raised to one run. The count has to come first
    // whenever pictures are given, as those are read from the second argument on.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    // PEBBLORA_BENCH_SCREENS names a folder to keep the rendered screens in.
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("PEBBLORA_BENCH_SCREENS");
    // A folder named by the user must already exist, as saving a picture doesn't create it. The
    // temporary one is deleted with its screens when main() returns.
    const QDir folder(kept.isEmpty() ? temporary.path() : kept);
    std::vector<std::pair<QString, QString>> screens;  // label, path
    const auto add = [&](const QString& label, const QImage& image) {
        const QString path = folder.filePath(label + QStringLiteral(".png"));
        image.save(path);
        screens.emplace_back(label, path);
    };
    add(QStringLiteral("dense-1920x1080"), denseScreen(QSize(1920, 1080)));
    add(QStringLiteral("dense-2880x1800"), denseScreen(QSize(2880, 1800)));
    add(QStringLiteral("sparse-dialog"), sparseDialog());
    add(QStringLiteral("sparse-desktop"), sparseDesktop());
    add(QStringLiteral("two-columns"), twoColumns());
    add(QStringLiteral("dense-german-1920x1080"), denseScreen(QSize(1920, 1080), true));
    // Extra pictures are read where they are, not copied. The label is the name up to its first
    // dot, so "shot.v2.png" is shown as "shot".
    for (int i = 2; i < argc; ++i) screens.emplace_back(QFileInfo(argv[i]).baseName(), argv[i]);

    auto recognizer = std::make_shared<TesseractRecognizer>();
    const ScreenshotNamer fast(recognizer);
    const ScreenshotNamer whole(std::make_shared<WholePage>(recognizer));
    const QString appName = QStringLiteral("Google Chrome");
    // Done before any timing, so that preparing the recognizer doesn't fall into the first
    // screen's figures.
    recognizer->prepare();

    std::printf("%d runs each, medians in ms, file to name, engine warm; ratios to the command\n",
                runs);
    std::printf("%-22s %9s %9s %9s %9s  %6s %6s %6s  %s\n", "screen", "fast", "whole", "command",
                "cmd 1thr", "f/cmd", "f/1thr", "w/1thr", "names");
    // One median per screen, in the order of the screens; the second table looks them up by the
    // same index.
    std::vector<double> englishFast, englishWhole;
    for (const auto& [label, path] : screens) {
        const QUrl url = QUrl::fromLocalFile(path);
        QString fastName, wholeName;
        fastName = fast.suggestFilename(url, appName);  // warms the caches of this picture
        std::vector<double> fastMs, wholeMs, commandDefault, commandOne;
        // The four are timed in turn within each round, so a slow spell of the machine touches all
        // of them and not just one column.
        for (int i = 0; i < runs; ++i) {
            fastMs.push_back(
                bench::millisecondsOf([&] { fastName = fast.suggestFilename(url, appName); }));
            wholeMs.push_back(
                bench::millisecondsOf([&] { wholeName = whole.suggestFilename(url, appName); }));
            commandDefault.push_back(bench::tesseractCommandMs(path, false));
            // The same command held to one thread, for the columns marked 1thr.
            commandOne.push_back(bench::tesseractCommandMs(path, true));
        }
        // The median keeps one stalled run from moving the figure. A ratio below 1 means naming
        // was quicker than the command: 300 ms against 1200 ms prints 0.250.
        const double f = bench::median(fastMs), w = bench::median(wholeMs),
                     c = bench::median(commandDefault), c1 = bench::median(commandOne);
        std::printf("%-22s %9.0f %9.0f %9.0f %9.0f  %6.3f %6.3f %6.3f  %s %s\n", qPrintable(label),
                    f, w, c, c1, f / c, f / c1, w / c1,
                    fastName == wholeName ? "same" : "DIFFERENT", qPrintable(fastName));
        // The names compared are those of the last round. A difference means the early stop chose
        // another name than the full text gives, so both are shown.
        if (fastName != wholeName) std::printf("    whole page: %s\n", qPrintable(wholeName));
        englishFast.push_back(f);
        englishWhole.push_back(w);
    }

    // The same fast path with several models: what a German desktop pays. Each thread keeps
    // one engine, so the English runs all came first.
    QString languages = qEnvironmentVariable("PEBBLORA_BENCH_LANGUAGES");
    if (languages.isEmpty()) languages = QStringLiteral("deu+eng");
    TesseractRecognizer::Options options;
    options.languages = languages;
    // A second recognizer with its own languages, again shared by both paths. It is prepared only
    // after the English loop has finished, so the two sets of figures don't mix.
    auto several = std::make_shared<TesseractRecognizer>(options);
    const ScreenshotNamer severalFast(several);
    const ScreenshotNamer severalWhole(std::make_shared<WholePage>(several));
    several->prepare();
    std::printf("\n%s: %d runs each, medians in ms; ratios to eng and to the command with %s\n",
                qPrintable(languages), runs, qPrintable(languages));
    std::printf("%-22s %9s %9s %9s %9s  %6s %6s %6s  %s\n", "screen", "fast", "whole", "cmd 1thr",
                "eng fast", "f/eng", "w/eng", "f/1thr", "names");
    // Goes by index to pair each screen with its English medians, so the list of screens must stay
    // as it was during the first loop.
    for (size_t index = 0; index < screens.size(); ++index) {
        const auto& [label, path] = screens[index];
        const QUrl url = QUrl::fromLocalFile(path);
        // An untimed naming first, as in the English loop, so that both tables start from the same
        // state.
        QString fastName = severalFast.suggestFilename(url, appName);
        QString wholeName;
        std::vector<double> fastMs, wholeMs, commandOne;
        for (int i = 0; i < runs; ++i) {
            fastMs.push_back(bench::millisecondsOf(
                [&] { fastName = severalFast.suggestFilename(url, appName); }));
            wholeMs.push_back(bench::millisecondsOf(
                [&] { wholeName = severalWhole.suggestFilename(url, appName); }));
            // The command gets the same languages, so this ratio compares equal work; the cost of
            // the added models shows in the ratios to English.
            commandOne.push_back(bench::tesseractCommandMs(path, true, languages));
        }
        const double f = bench::median(fastMs), w = bench::median(wholeMs),
                     c1 = bench::median(commandOne);
        // With 900 ms here and 600 ms in English, f/eng prints 1.500, half as much again for the
        // extra models. w/eng sets the whole page against the English whole page, not against the
        // fast path.
        std::printf("%-22s %9.0f %9.0f %9.0f %9.0f  %6.3f %6.3f %6.3f  %s %s\n", qPrintable(label),
                    f, w, c1, englishFast[index], f / englishFast[index], w / englishWhole[index],
                    f / c1, fastName == wholeName ? "same" : "DIFFERENT", qPrintable(fastName));
        if (fastName != wholeName) std::printf("    whole page: %s\n", qPrintable(wholeName));
    }
    return 0;
}
