/*
 * Turns a picture into one line of text by running Tesseract over it, whole or region by region.
 * The recognizedText overloads all go through read(), which loads the file, asks for the regions
 * and hands the picture on; textInPart is where a picture or region meets the calling thread's
 * engine. The text of finished regions is carried along, so the caller's test judges everything
 * read so far. The cancelled flag is shared with readings in progress and checked between steps;
 * once set, it is not cleared here.
 */
#include "naming/TesseractRecognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QRect>
#include <QStringList>
#include <QThread>

#include "naming/EarlyStop.h"
#include "naming/TesseractEngine.h"
#include "picture/PictureLoader.h"

namespace {

// Tesseract's own default when a picture carries no credible resolution.
constexpr int kFallbackDpi = 70;

int dpiOf(const QImage& picture) {
    // Dots per metre to dots per inch: 3780 gives 96. A picture without a resolution gives 0 and
    // falls back to 70.
    const int dpi = static_cast<int>(std::lround(picture.dotsPerMeterX() * 0.0254));
    return dpi >= kFallbackDpi && dpi <= 2400 ? dpi : kFallbackDpi;
}

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

uchar commonestGray(const QImage& gray) {
    std::vector<int> counts(256, 0);
    // Samples a grid of about 64 steps along the shorter side: 1920 by 1080 gives a step of 16,
    // some 8160 pixels. A side under 64 would give 0, and the loops would never end, hence at
    // least 1.
    const int step = qMax(1, qMin(gray.width(), gray.height()) / 64);
    for (int y = 0; y < gray.height(); y += step) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); x += step) ++counts[row[x]];
    }
    return static_cast<uchar>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

void fillGray(QImage& gray, const QRect& rect, uchar value) {
    // A rectangle wholly outside leaves an empty one, whose bottom lies above its top, so no row
    // is written.
    const QRect r = rect & gray.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(gray.scanLine(y) + r.left(), value, static_cast<size_t>(r.width()));
}

thread_local QStringList earlyStopOutcomes;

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
    // Must name the same languages as read(), or the first picture would replace the engine made
    // ready here.
    if (!m_cancelled->load()) TesseractEngine::forThisThread(m_options.languages);
}

void TesseractRecognizer::cancelAll() {
    m_cancelled->store(true);
}

QString TesseractRecognizer::read(const QUrl& fileUrl, const Enough& enough,
                                  const CaptureContext& context) {
    if (!fileUrl.isLocalFile() || m_cancelled->load()) return {};
    // Keeps the flag alive for this reading whatever happens to the recognizer meanwhile.
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    // Nothing to read when what the caller needs is known already (from the window's title),
    // not even the picture.
    if (enough && enough(QString())) return {};
    const auto wait = onGuiThread() ? std::chrono::milliseconds(0) : m_options.completionWait;
    const QImage picture = PictureLoader::loadWhenComplete(fileUrl.toLocalFile(), wait);
    if (picture.isNull() || cancelled->load()) return {};
    const Limits limits{m_options.deadline, cancelled.get()};
    const QList<ReadingRegion> regions = ReadingOrder::regions(picture.size(), context);
    // The whole picture with nothing to hide needs no copy. A region of lines goes the other way
    // even then, since textInPicture asks for automatic layout.
    if (regions.size() == 1 && regions.first().area == picture.rect() &&
        regions.first().blanks.isEmpty() && !regions.first().lines)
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
        // Also keeps copy() from being given a null rectangle, which it takes to mean the whole
        // picture.
        if (area.isEmpty()) continue;
        QImage part = gray.copy(area);
        if (!region.blanks.isEmpty()) {
            // Painted over in the part's own background, so that nothing new is drawn there.
            const uchar background = commonestGray(part);
            // Blanks are in the picture's coordinates: with the area at (100, 50), one at (120,
            // 60) moves to (20, 10) in the part.
            for (const QRect& blank : region.blanks)
                fillGray(part, blank.translated(-area.topLeft()), background);
        }
        Enough partEnough;
        // `text` still holds only the earlier regions while this one is read, as it is assigned
        // afterwards. Without `enough` the function stays empty and the region is read without a
        // test.
        if (enough) partEnough = [&](const QString& soFar) { return enough(joined(text, soFar)); };
        text = joined(text, textInPart(part, partEnough, limits, languages, region.lines));
        // Cancelling throws away the regions already read too, so no half-read text passes for a
        // result.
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
    return textInPart(picture, enough, limits, languages, false);
}

QString TesseractRecognizer::textInPart(const QImage& picture, const Enough& enough,
                                        const Limits& limits, const QString& languages,
                                        bool asLines) {
    if (picture.isNull()) return {};
    const QImage gray = picture.format() == QImage::Format_Grayscale8
                            ? picture
                            : PictureLoader::toGrayscale(picture);
    if (gray.isNull()) return {};
    tesseract::TessBaseAPI* api = TesseractEngine::forThisThread(languages);
    if (!api) return {};

    // A screen has columns, sidebars and blocks: laid out automatically. A terminal's
    // characters stand in lines across it: one block.
    api->SetPageSegMode(asLines ? tesseract::PSM_SINGLE_BLOCK : tesseract::PSM_AUTO);
    // One byte a pixel, but QImage pads its rows to four bytes, so the row length is passed apart
    // from the width: 1365 pixels take 1368 bytes.
    api->SetImage(gray.constBits(), gray.width(), gray.height(), 1,
                  static_cast<int>(gray.bytesPerLine()));
    // Has to follow SetImage, as Tesseract requires of this call.
    api->SetSourceResolution(dpiOf(gray));

    EarlyStop stop(*api, enough ? &enough : nullptr, limits.cancelled, limits.deadline);
    tesseract::ETEXT_DESC monitor;
    stop.attach(monitor);
    const bool finished = api->Recognize(&monitor) == 0;
    if (enough) {
        // Nobody takes them in the app: keep the last few only.
        if (earlyStopOutcomes.size() >= 64) earlyStopOutcomes.removeFirst();
        earlyStopOutcomes.append(stop.outcome(finished));
    }
    const QStringList lines = stop.lines(finished);
    // Only once the lines are taken: Clear frees the results and the picture, while the engine
    // stays loaded for this thread's next one.
    api->Clear();
    return lines.join(QLatin1Char(' '));
}
