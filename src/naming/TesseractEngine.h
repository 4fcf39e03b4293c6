#pragma once

#include <QString>

namespace tesseract {
class TessBaseAPI;
}

// The calling thread's Tesseract engine. TessBaseAPI is not safe to share, and Init costs a
// few hundred milliseconds, so each thread initialises one on first use and keeps it; only a
// call with other languages replaces it.
class TesseractEngine final {
public:
    // The engine for `languages` ("deu+eng"; anything that is not model names joined by "+"
    // reads as English), or null when no model could be loaded.
    static tesseract::TessBaseAPI* forThisThread(const QString& languages);
};
