#pragma once

#include <functional>

#include <QString>
#include <QUrl>

#include "naming/CaptureContext.h"

// Reads the text shown on a picture file, on this machine.
class TextRecognizer {
public:
    // Told the text of the lines read so far (joined by single blanks, in reading order),
    // answers whether the rest of the page can no longer change what the caller needs.
    using Enough = std::function<bool(const QString& textSoFar)>;

    virtual ~TextRecognizer() = default;

    // The recognised lines in reading order, joined by single blanks; the empty string when
    // the file cannot be read or shows no text. Blocking; safe to call from several threads.
    virtual QString recognizedText(const QUrl& fileUrl) = 0;

    // The same lines, but reading may stop at the first line after which `enough` holds: the
    // text is then the first lines of what recognizedText gives. By default the whole page.
    virtual QString recognizedText(const QUrl& fileUrl, const Enough& enough) {
        (void)enough;
        return recognizedText(fileUrl);
    }

    // The same lines, read in the order the screenshot's context gives (ReadingOrder: the
    // front window first, the desktop's panels not at all). By default the page as above.
    virtual QString recognizedText(const QUrl& fileUrl, const Enough& enough,
                                   const CaptureContext& context) {
        (void)context;
        return recognizedText(fileUrl, enough);
    }

    // Readies the calling thread for recognition, so that its first picture pays no start-up.
    virtual void prepare() {}

    // Ends every recognition in progress soon and makes later ones give the empty string.
    virtual void cancelAll() {}
};
