#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "naming/ReadingOrder.h"
#include "naming/TextRecognizer.h"

// Text recognition with Tesseract's fast models. Each calling thread gets its own engine,
// initialised on its first call (or by prepare()) and reused for every later picture.
// Words the engine neither knows nor is sure of (an icon read as "qfile") and menu bars are
// left out of the lines.
class TesseractRecognizer final : public TextRecognizer {
public:
    struct Options {
        // How long to wait for a file that does not yet decode as a whole picture
        // (a screenshot tool may still be writing it). Never waited on the GUI thread.
        std::chrono::milliseconds completionWait{2000};
        // Longest a picture is read for; the lines finished by then are the text. Only a
        // guard against a runaway page: on a machine under load a dense screen is slow.
        std::chrono::milliseconds deadline{60000};
        // The models read with, as Tesseract's Init takes them ("deu+eng").
        QString languages = QStringLiteral("eng");
    };

    // How one reading may be cut short.
    struct Limits {
        std::chrono::milliseconds deadline{60000};
        const std::atomic<bool>* cancelled = nullptr;  // set: stop at the next line, give ""
    };

    TesseractRecognizer();
    explicit TesseractRecognizer(Options options);

    QString recognizedText(const QUrl& fileUrl) override;
    QString recognizedText(const QUrl& fileUrl, const Enough& enough) override;
    QString recognizedText(const QUrl& fileUrl, const Enough& enough,
                           const CaptureContext& context) override;
    void prepare() override;
    void cancelAll() override;

    // The text of a decoded picture on this thread's engine for `languages`; empty when
    // there is none. Without `enough` the whole page is read; with it, reading ends after
    // the first line at which it holds, every line read exactly as the whole page's reading
    // reads it.
    static QString textInPicture(const QImage& picture, const Enough& enough = {},
                                 const QString& languages = QStringLiteral("eng"));
    static QString textInPicture(const QImage& picture, const Enough& enough, const Limits& limits,
                                 const QString& languages = QStringLiteral("eng"));
    // The regions of the picture one after the other, as one page: `enough` is told the
    // text of the regions before the one being read, then that region's lines.
    static QString textInRegions(const QImage& picture, const QList<ReadingRegion>& regions,
                                 const Enough& enough, const Limits& limits,
                                 const QString& languages = QStringLiteral("eng"));

    // How this thread's readings that could stop early ended since the last call, one word
    // each: "stopped", "no-layout", "units-differ", "lines-differ", "not-enough", "deadline",
    // "cancelled". For the benchmarks: which check kept a reading to the page's end.
    static QStringList takeEarlyStopOutcomes();

private:
    // `asLines`: the picture is one block of lines (a terminal's), laid out without columns.
    static QString textInPart(const QImage& picture, const Enough& enough, const Limits& limits,
                              const QString& languages, bool asLines);
    QString read(const QUrl& fileUrl, const Enough& enough, const CaptureContext& context);

    Options m_options;
    // Shared with readings in progress, which may outlive a moment of this object's life.
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
