#pragma once

#include <QString>
#include <QUrl>

// Reads the text shown on a picture file, on this machine.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The recognised lines in reading order, joined by single blanks; the empty string when
    // the file cannot be read or shows no text. Blocking; safe to call from several threads.
    virtual QString recognizedText(const QUrl& fileUrl) = 0;
};
