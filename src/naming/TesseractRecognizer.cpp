#include "naming/TesseractRecognizer.h"

#include <dlfcn.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cmath>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include "naming/PictureLoader.h"

namespace {

// Tesseract's own default when a picture carries no credible resolution.
constexpr int fallbackDpi = 70;

// Debian's Tesseract parallelises inside each engine with OpenMP. With several engines
// that oversubscribes the processor, so from the second engine on each runs on its own
// thread. OMP_THREAD_LIMIT would do it, but libgomp reads it only when it is loaded, before
// main; a max-active-levels of 0 has the same effect and can be set at any time.
void countEngine(int change) {
    static std::mutex mutex;
    static int engines = 0;
    using SetMaxActiveLevels = void (*)(int);
    static const auto setMaxActiveLevels =
        reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    std::lock_guard lock(mutex);
    engines += change;
    if (setMaxActiveLevels) setMaxActiveLevels(engines > 1 ? 0 : 1);
}

// One engine per thread: TessBaseAPI is not safe to share, and Init costs a few hundred
// milliseconds, so each thread initialises once and keeps it.
class Engine final {
public:
    Engine() {
        const QString directory = TesseractRecognizer::tessdataDirectory();
        if (directory.isEmpty()) return;
        // tprintf chatter ("Empty page!!", resolution guesses) is of no use to anyone here.
        api.SetVariable("debug_file", "/dev/null");
        const QByteArray path = QFile::encodeName(directory);
        if (api.Init(path.constData(), "eng", tesseract::OEM_LSTM_ONLY) != 0) return;
        // Automatic layout: a screen has columns, sidebars and blocks.
        api.SetPageSegMode(tesseract::PSM_AUTO);
        ready = true;
        countEngine(+1);
    }
    ~Engine() {
        if (ready) countEngine(-1);
        api.End();
    }
    Q_DISABLE_COPY_MOVE(Engine)

    tesseract::TessBaseAPI* get() { return ready ? &api : nullptr; }

private:
    tesseract::TessBaseAPI api;
    bool ready = false;
};

tesseract::TessBaseAPI* threadEngine() {
    thread_local Engine engine;
    return engine.get();
}

int dpiOf(const QImage& picture) {
    const int dpi = static_cast<int>(std::lround(picture.dotsPerMeterX() * 0.0254));
    return dpi >= fallbackDpi && dpi <= 2400 ? dpi : fallbackDpi;
}

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

TesseractRecognizer::TesseractRecognizer() : TesseractRecognizer(Options{}) {}

TesseractRecognizer::TesseractRecognizer(Options options) : options(options) {}

QString TesseractRecognizer::recognizedText(const QUrl& fileUrl) {
    if (!fileUrl.isLocalFile()) return {};
    const auto wait = onGuiThread() ? std::chrono::milliseconds(0) : options.completionWait;
    const QImage picture = PictureLoader::loadWhenComplete(fileUrl.toLocalFile(), wait);
    if (picture.isNull()) return {};
    return textInPicture(picture);
}

QString TesseractRecognizer::textInPicture(const QImage& picture) {
    if (picture.isNull()) return {};
    const QImage gray = PictureLoader::toGrayscale(picture);
    if (gray.isNull()) return {};
    tesseract::TessBaseAPI* api = threadEngine();
    if (!api) return {};

    api->SetImage(gray.constBits(), gray.width(), gray.height(), 1,
                  static_cast<int>(gray.bytesPerLine()));
    api->SetSourceResolution(dpiOf(gray));
    QStringList lines;
    if (api->Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
        if (it && !it->Empty(tesseract::RIL_TEXTLINE)) {
            do {
                const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!text) continue;
                const QString line = QString::fromUtf8(text.get()).simplified();
                if (!line.isEmpty()) lines.append(line);
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    api->Clear();
    return lines.join(QLatin1Char(' '));
}

QString TesseractRecognizer::tessdataDirectory() {
    QStringList candidates;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty()) candidates << prefix << prefix + QStringLiteral("/tessdata");
    candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
               << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata")
               << QStringLiteral("/usr/share/tessdata")
               << QStringLiteral("/usr/local/share/tessdata");
    for (const QString& directory : candidates) {
        if (QFileInfo(directory + QStringLiteral("/eng.traineddata")).isFile()) return directory;
    }
    return {};
}
