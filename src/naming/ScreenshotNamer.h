#pragma once

#include <memory>

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "naming/CaptureContext.h"
#include "naming/TextRecognizer.h"

class QThreadPool;

// Turns the text on a screenshot and the front application's name into a short file name
// such as "chrome-quarterly-revenue-report.png", or a dated fallback name.
class ScreenshotNamer final {
public:
    // Without a recognizer every suggestion is built from the application name alone.
    explicit ScreenshotNamer(std::shared_ptr<TextRecognizer> recognizer);

    // Reads the picture and builds the name. Blocks for the recognition (seconds on a dense
    // screen): call it on a worker thread.
    // With a context, the picture is read front window first and the window's title and
    // the machine's names steer which words count.
    QString suggestFilename(const QUrl& fileUrl, const QString& appName,
                            const CaptureContext& context = {}) const;
    // The same on the given pool; the future delivers the name exactly once.
    QFuture<QString> suggestFilenameAsync(const QUrl& fileUrl, const QString& appName,
                                          QThreadPool* pool,
                                          const CaptureContext& context = {}) const;

    // Readies a recognition engine on every thread of the pool, in the background, so that
    // the first screenshot pays no start-up.
    void prepareEngines(QThreadPool* pool) const;
    // Ends recognitions in progress soon; later suggestions are built without screen text.
    void cancelRecognitions() const;

    // A pool for naming tasks: low priority, threads kept so their engines stay warm.
    static std::unique_ptr<QThreadPool> makeNamingPool(int maxThreads = 1);

    // "<app words>-screen-<timestamp>.<ext>", timestamp of now.
    static QString fallbackName(const QString& appName, const QUrl& fileUrl);
    // The one rule that cleans every file name the application gives: FileName::sanitize.
    static QString sanitize(const QString& proposed, const QString& fallback);

    static QString splitCamelCase(const QString& text);
    static QStringList tokens(const QString& text);
    static QStringList meaningfulTokens(const QStringList& tokens);
    static QStringList applicationTokens(const QString& appName);
    // The screen words a suggestion takes from the text: meaningful, not the application's,
    // not all digits, not too long; at most three.
    static QStringList screenWords(const QString& text, const QStringList& appTokens);
    // The same, with the words of the front window's title that the text holds first (in
    // the title's order; all of them when the picture is known to show the title) and the
    // machine's own names and the shell's prompts never counting.
    static QStringList screenWords(const QString& text, const QStringList& appTokens,
                                   const CaptureContext& context, bool titleShown = false);
    // Whether a token is the user's login or the host name, or the two run together as a
    // prompt shows them ("nobody@vm" read as "nobodyavm").
    static bool isMachineWord(const QString& token, const QStringList& machineNames);

    // Length in user-perceived characters.
    static qsizetype characterCount(const QString& text);

private:
    static QString suggestFilename(TextRecognizer* recognizer, const QUrl& fileUrl,
                                   const QString& appName, const CaptureContext& context);

    std::shared_ptr<TextRecognizer> m_recognizer;
};
