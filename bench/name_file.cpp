// Names screenshot files the way the application does, from a cold start: one engine,
// started here, the first lines read until the name is decided. For whole-process figures
// beside the `tesseract` command. Plain main. Usage: bench_name_file [--whole] picture...

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QUrl>

#include "naming/ScreenshotNamer.h"
#include "naming/TesseractRecognizer.h"

namespace {

// Reads the whole page, as the names were built before.
class WholePage final : public TextRecognizer {
public:
    QString recognizedText(const QUrl& url) override { return m_inner.recognizedText(url); }

private:
    TesseractRecognizer m_inner;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    int first = 1;
    std::shared_ptr<TextRecognizer> recognizer;
    if (argc > 1 && std::strcmp(argv[1], "--whole") == 0) {
        recognizer = std::make_shared<WholePage>();
        first = 2;
    } else {
        recognizer = std::make_shared<TesseractRecognizer>();
    }
    const ScreenshotNamer namer(recognizer);
    for (int i = first; i < argc; ++i)
        std::printf("%s\n", qPrintable(namer.suggestFilename(
                                QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])),
                                QStringLiteral("Google Chrome"))));
    return 0;
}
