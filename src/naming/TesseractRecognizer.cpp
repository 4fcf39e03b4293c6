#include "naming/TesseractRecognizer.h"

#include <dlfcn.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include "host/PebbloraLog.h"
#include "host/TessdataFolder.h"
#include "naming/DesktopChrome.h"
#include "naming/MisreadWords.h"
#include "picture/PictureLoader.h"

namespace {

using tesseract::RIL_TEXTLINE;
using tesseract::RIL_WORD;

// Tesseract's own default when a picture carries no credible resolution.
constexpr int fallbackDpi = 70;

// Debian's Tesseract parallelises inside each engine with OpenMP. That gained nothing
// measurable on screenshots for three times the processor time, and on a busy machine its
// spinning threads made a page many times slower, so no engine runs parallel regions.
// OMP_THREAD_LIMIT would do it, but libgomp reads it only when it is loaded, before main;
// a max-active-levels of 0 (one setting for the process) has the same effect at any time.
// Tesseract names its thread counts in the parallel regions, so omp_set_num_threads cannot.
void runOpenMpSerially() {
    using SetMaxActiveLevels = void (*)(int);
    static const auto setMaxActiveLevels =
        reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setMaxActiveLevels) setMaxActiveLevels(0);
}

// One engine per thread: TessBaseAPI is not safe to share, and Init costs a few hundred
// milliseconds, so each thread initialises once and keeps it.
class Engine final {
public:
    explicit Engine(const QString& languages) : m_languages(languages) {
        const QString directory = host::tessdataDirectory();
        if (directory.isEmpty()) return;
        runOpenMpSerially();
        // tprintf chatter ("Empty page!!", resolution guesses) is of no use to anyone here.
        m_api.SetVariable("debug_file", "/dev/null");
        const QByteArray path = QFile::encodeName(directory);
        if (m_api.Init(path.constData(), languages.toLatin1().constData(),
                       tesseract::OEM_LSTM_ONLY) != 0) {
            // A damaged or unsuitable model: read with English rather than not at all.
            host::PebbloraLog::write(QStringLiteral("recognition models failed to load ") +
                                     languages);
            if (languages == QLatin1String("eng") ||
                m_api.Init(path.constData(), "eng", tesseract::OEM_LSTM_ONLY) != 0)
                return;
        }
        // Automatic layout: a screen has columns, sidebars and blocks.
        m_api.SetPageSegMode(tesseract::PSM_AUTO);
        m_ready = true;
    }
    ~Engine() { m_api.End(); }
    Q_DISABLE_COPY_MOVE(Engine)

    const QString& languages() const { return m_languages; }
    tesseract::TessBaseAPI* get() { return m_ready ? &m_api : nullptr; }

private:
    QString m_languages;
    tesseract::TessBaseAPI m_api;
    bool m_ready = false;
};

// Model names joined by "+": Tesseract makes each a file name in the model folder, so
// anything else (a slash, "..") is read as English.
QString usableLanguages(const QString& languages) {
    static const QRegularExpression names(QStringLiteral("^[A-Za-z0-9_]+(\\+[A-Za-z0-9_]+)*$"));
    return names.match(languages).hasMatch() ? languages : QStringLiteral("eng");
}

tesseract::TessBaseAPI* threadEngine(const QString& requested) {
    thread_local std::unique_ptr<Engine> engine;
    const QString languages = usableLanguages(requested);
    // A thread keeps one engine; only a recognizer with other languages makes a new one.
    if (!engine || engine->languages() != languages) {
        engine.reset();
        engine = std::make_unique<Engine>(languages);
    }
    return engine->get();
}

int dpiOf(const QImage& picture) {
    const int dpi = static_cast<int>(std::lround(picture.dotsPerMeterX() * 0.0254));
    return dpi >= fallbackDpi && dpi <= 2400 ? dpi : fallbackDpi;
}

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QRect boxOf(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom)) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Below this word confidence a word that is not in the engine's dictionary is taken for a
// misread mark (an icon, a cursor, a glyph at the edge of a box), not for a word; below the
// second any word is. Calibrated on screens of real programs: technical words the engine does
// not know ("argparse", "lrwxrwxrwx") mostly read above 60, misread marks below it, and the
// dictionary matches that marks happen to spell ("twee", "doe") below 30.
constexpr float kUnsureWord = 60.0f;
constexpr float kMisreadWord = 30.0f;

uchar commonestGray(const QImage& gray) {
    std::vector<int> counts(256, 0);
    const int step = qMax(1, qMin(gray.width(), gray.height()) / 64);
    for (int y = 0; y < gray.height(); y += step) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); x += step) ++counts[row[x]];
    }
    return static_cast<uchar>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

void fillGray(QImage& gray, const QRect& rect, uchar value) {
    const QRect r = rect & gray.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(gray.scanLine(y) + r.left(), value, static_cast<size_t>(r.width()));
}

// The words of the text line at the iterator, misread marks left out, joined by blanks.
// Leaves the iterator at the line's last word.
QString lineText(tesseract::TessBaseAPI& api, tesseract::ResultIterator& it) {
    QStringList words;
    do {
        if (it.Empty(RIL_WORD)) continue;
        const std::unique_ptr<char[]> text(it.GetUTF8Text(RIL_WORD));
        if (!text) continue;
        const float confidence = it.Confidence(RIL_WORD);
        if (confidence < kMisreadWord) continue;
        QString word = QString::fromUtf8(text.get()).simplified();
        const bool fromDictionary = it.WordIsFromDictionary();
        if (confidence < kUnsureWord && (!fromDictionary || MisreadWords::looksLikeMark(word)))
            continue;
        if (word.isEmpty()) continue;
        if (!fromDictionary)
            word = MisreadWords::withRnRestored(
                MisreadWords::withLeadingSlashRestored(word),
                [&](const QString& w) { return api.IsValidWord(w.toUtf8().constData()) != 0; });
        words.append(word);
    } while (!it.IsAtFinalElement(RIL_TEXTLINE, RIL_WORD) && it.Next(RIL_WORD));
    return MisreadWords::withoutIconBrackets(words).join(QLatin1Char(' '));
}

// The text of the page's text lines in reading order, empty lines and menu bars left out. With
// `expected` (the boxes of the first lines of the layout, known to be recognised), only those lines
// are read, and nothing when the page's lines are not those: a line not yet recognised must
// never be read.
std::optional<QStringList> linesOf(tesseract::TessBaseAPI* api,
                                   const std::vector<QRect>* expected = nullptr) {
    QStringList lines;
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (!it || it->Empty(RIL_TEXTLINE)) return lines;
    size_t seen = 0;
    do {
        // A picture or an empty region reads as a line without words.
        if (it->Empty(RIL_TEXTLINE)) continue;
        if (expected) {
            if (seen == expected->size()) break;
            if (boxOf(*it, RIL_TEXTLINE) != (*expected)[seen]) return std::nullopt;
        }
        ++seen;
        const QString line = lineText(*api, *it);
        if (!line.isEmpty() && !DesktopChrome::isMenuBar(line)) lines.append(line);
    } while (it->Next(RIL_TEXTLINE));
    return lines;
}

// The text lines of the analysed layout: where each ends, counted in the units recognition
// goes through one at a time (about one per line) in the order it goes through them, and
// its box.
struct LayoutLines {
    std::vector<int> ends;
    std::vector<QRect> boxes;
};

LayoutLines layoutLines(tesseract::PageIterator& layout) {
    LayoutLines lines;
    int units = 0;
    layout.Begin();
    do {
        if (layout.Empty(RIL_WORD)) continue;
        if (layout.IsAtBeginningOf(RIL_TEXTLINE)) {
            if (units > 0) lines.ends.push_back(units);
            lines.boxes.push_back(boxOf(layout, RIL_TEXTLINE));
        }
        ++units;
    } while (layout.Next(RIL_WORD));
    if (units > 0) lines.ends.push_back(units);
    if (lines.ends.size() != lines.boxes.size()) return {};
    return lines;
}

// Follows one recognition from its cancel callback, which Tesseract calls before each unit.
struct Progress {
    tesseract::TessBaseAPI* api = nullptr;
    const TextRecognizer::Enough* enough = nullptr;
    const std::atomic<bool>* cancelled = nullptr;
    LayoutLines layout;
    int calls = 0;
    bool mapped = false;   // the callback counts the same units as the layout
    size_t linesDone = 0;  // lines known to be recognised
    bool decided = false;  // `enough` held after linesDone lines
    bool interrupted = false;
    QStringList lines;  // the text of the first linesDone lines

    size_t linesBefore(int unit) const {
        size_t done = linesDone;
        while (done < layout.ends.size() && layout.ends[done] <= unit) ++done;
        return done;
    }
};

thread_local QStringList earlyStopOutcomes;

QString earlyStopOutcome(const Progress& progress, bool finished) {
    if (progress.interrupted) return QStringLiteral("cancelled");
    if (progress.decided) return QStringLiteral("stopped");
    if (progress.layout.ends.empty()) return QStringLiteral("no-layout");
    if (!progress.enough) return QStringLiteral("lines-differ");
    if (!progress.mapped) return QStringLiteral("units-differ");
    return finished ? QStringLiteral("not-enough") : QStringLiteral("deadline");
}

bool beforeUnit(void* data, int units) {
    auto* progress = static_cast<Progress*>(data);
    const int next = progress->calls++;
    if (progress->cancelled && progress->cancelled->load(std::memory_order_relaxed)) {
        progress->interrupted = true;
        return true;
    }
    if (!progress->enough) return false;
    // Lines are read mid-recognition only while both sides agree on the units; an
    // unrecognised line must never be read.
    if (progress->layout.ends.empty() || units != progress->layout.ends.back()) {
        progress->mapped = false;
        return false;
    }
    const size_t done = progress->linesBefore(next);
    if (done == progress->linesDone) return false;
    const std::vector<QRect> boxes(progress->layout.boxes.begin(),
                                   progress->layout.boxes.begin() + static_cast<qsizetype>(done));
    const std::optional<QStringList> lines = linesOf(progress->api, &boxes);
    if (!lines) {
        // Not the lines of the layout after all: read on to the end, as the whole page.
        progress->enough = nullptr;
        progress->mapped = false;
        return false;
    }
    progress->mapped = true;
    progress->linesDone = done;
    progress->lines = *lines;
    if ((*progress->enough)(progress->lines.join(QLatin1Char(' ')))) {
        progress->decided = true;
        return true;
    }
    return false;
}

}  // namespace

QStringList TesseractRecognizer::takeEarlyStopOutcomes() {
    return std::exchange(earlyStopOutcomes, {});
}

TesseractRecognizer::TesseractRecognizer() : TesseractRecognizer(Options{}) {}

TesseractRecognizer::TesseractRecognizer(Options options)
    : m_options(options), m_cancelled(std::make_shared<std::atomic<bool>>(false)) {}

QString TesseractRecognizer::recognizedText(const QUrl& fileUrl) {
    return read(fileUrl, {}, {});
}

QString TesseractRecognizer::recognizedText(const QUrl& fileUrl, const Enough& enough) {
    return read(fileUrl, enough, {});
}

QString TesseractRecognizer::recognizedText(const QUrl& fileUrl, const Enough& enough,
                                            const CaptureContext& context) {
    return read(fileUrl, enough, context);
}

void TesseractRecognizer::prepare() {
    if (!m_cancelled->load()) threadEngine(m_options.languages);
}

void TesseractRecognizer::cancelAll() {
    m_cancelled->store(true);
}

QString TesseractRecognizer::read(const QUrl& fileUrl, const Enough& enough,
                                  const CaptureContext& context) {
    if (!fileUrl.isLocalFile() || m_cancelled->load()) return {};
    // Keeps the flag alive for this reading whatever happens to the recognizer meanwhile.
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    const auto wait = onGuiThread() ? std::chrono::milliseconds(0) : m_options.completionWait;
    const QImage picture = PictureLoader::loadWhenComplete(fileUrl.toLocalFile(), wait);
    if (picture.isNull() || cancelled->load()) return {};
    // Nothing to read when what the caller needs is known already (from the window's title).
    if (enough && enough(QString())) return {};
    const Limits limits{m_options.deadline, cancelled.get()};
    const QList<ReadingRegion> regions = ReadingOrder::regions(picture.size(), context);
    if (regions.size() == 1 && regions.first().area == picture.rect() &&
        regions.first().blanks.isEmpty())
        return textInPicture(picture, enough, limits, m_options.languages);
    return textInRegions(picture, regions, enough, limits, m_options.languages);
}

QString TesseractRecognizer::textInRegions(const QImage& picture,
                                           const QList<ReadingRegion>& regions,
                                           const Enough& enough, const Limits& limits,
                                           const QString& languages) {
    const QImage gray = picture.format() == QImage::Format_Grayscale8
                            ? picture
                            : PictureLoader::toGrayscale(picture);
    if (gray.isNull()) return {};
    const auto joined = [](const QString& a, const QString& b) {
        return a.isEmpty() ? b : b.isEmpty() ? a : a + QLatin1Char(' ') + b;
    };
    QString text;
    for (const ReadingRegion& region : regions) {
        const QRect area = region.area & gray.rect();
        if (area.isEmpty()) continue;
        QImage part = gray.copy(area);
        if (!region.blanks.isEmpty()) {
            // Painted over in the part's own background, so that nothing new is drawn there.
            const uchar background = commonestGray(part);
            for (const QRect& blank : region.blanks)
                fillGray(part, blank.translated(-area.topLeft()), background);
        }
        Enough partEnough;
        if (enough) partEnough = [&](const QString& soFar) { return enough(joined(text, soFar)); };
        text = joined(text, textInPicture(part, partEnough, limits, languages));
        if (limits.cancelled && limits.cancelled->load()) return {};
        if (enough && enough(text)) break;
    }
    return text;
}

QString TesseractRecognizer::textInPicture(const QImage& picture, const Enough& enough,
                                           const QString& languages) {
    return textInPicture(picture, enough, Limits{}, languages);
}

QString TesseractRecognizer::textInPicture(const QImage& picture, const Enough& enough,
                                           const Limits& limits, const QString& languages) {
    if (picture.isNull()) return {};
    const QImage gray = picture.format() == QImage::Format_Grayscale8
                            ? picture
                            : PictureLoader::toGrayscale(picture);
    if (gray.isNull()) return {};
    tesseract::TessBaseAPI* api = threadEngine(languages);
    if (!api) return {};

    api->SetImage(gray.constBits(), gray.width(), gray.height(), 1,
                  static_cast<int>(gray.bytesPerLine()));
    api->SetSourceResolution(dpiOf(gray));

    Progress progress;
    progress.api = api;
    progress.enough = enough ? &enough : nullptr;
    progress.cancelled = limits.cancelled;
    if (enough) {
        // The layout once, here; recognition then reuses it, line by line.
        std::unique_ptr<tesseract::PageIterator> layout(api->AnalyseLayout(true));
        if (layout) progress.layout = layoutLines(*layout);
    }
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &beforeUnit;
    monitor.cancel_this = &progress;
    monitor.set_deadline_msecs(static_cast<int>(limits.deadline.count()));

    QStringList lines;
    const bool finished = api->Recognize(&monitor) == 0;
    if (enough) {
        // Nobody takes them in the app: keep the last few only.
        if (earlyStopOutcomes.size() >= 64) earlyStopOutcomes.removeFirst();
        earlyStopOutcomes.append(earlyStopOutcome(progress, finished));
    }
    if (progress.decided) {
        lines = progress.lines;
    } else if (finished) {
        lines = linesOf(api).value_or(QStringList());
    } else if (!progress.interrupted && progress.mapped) {
        // Past the deadline: the lines finished before it.
        const size_t done = progress.linesBefore(progress.calls);
        const std::vector<QRect> boxes(
            progress.layout.boxes.begin(),
            progress.layout.boxes.begin() + static_cast<qsizetype>(done));
        lines = linesOf(api, &boxes).value_or(QStringList());
    }
    api->Clear();
    return lines.join(QLatin1Char(' '));
}
