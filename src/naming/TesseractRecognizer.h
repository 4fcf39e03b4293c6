#pragma once

#include <chrono>

#include <QImage>
#include <QString>
#include <QUrl>

#include "naming/TextRecognizer.h"

// Text recognition with Tesseract's fast English model. Each calling thread gets its own
// engine, initialised on its first call and reused for every later picture.
class TesseractRecognizer final : public TextRecognizer {
public:
    struct Options {
        // How long to wait for a file that does not yet decode as a whole picture
        // (a screenshot tool may still be writing it). Never waited on the GUI thread.
        std::chrono::milliseconds completionWait{2000};
    };

    TesseractRecognizer();
    explicit TesseractRecognizer(Options options);

    QString recognizedText(const QUrl& fileUrl) override;

    // The text of a decoded picture on this thread's engine; empty when there is none.
    static QString textInPicture(const QImage& picture);

    // The folder holding eng.traineddata: $TESSDATA_PREFIX (or its tessdata folder), then
    // the usual system folders. Empty when the model is not installed.
    static QString tessdataDirectory();

private:
    Options options;
};
