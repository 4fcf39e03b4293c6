#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "naming/TextRecognizer.h"

namespace tesseract {
class TessBaseAPI;
class ETEXT_DESC;
}  // namespace tesseract

// Ends one recognition as soon as the lines recognised so far are enough for the caller,
// each line read exactly as a reading of the whole page reads it; also on cancelling and at
// the deadline. The page is laid out once, first; recognition then goes through its words
// in layout order, and Tesseract asks the monitor before each word whether to stop.
class EarlyStop final {
public:
    // `enough` null: the whole page is read, only a cancel or the deadline stop it.
    EarlyStop(tesseract::TessBaseAPI& api, const TextRecognizer::Enough* enough,
              const std::atomic<bool>* cancelled, std::chrono::milliseconds deadline);
    EarlyStop(const EarlyStop&) = delete;
    EarlyStop& operator=(const EarlyStop&) = delete;

    // Lays the engine's picture out and hands Recognize the monitor to call.
    void attach(tesseract::ETEXT_DESC& monitor);

    // After Recognize (`finished`: it ran to the end): the lines read, empty when cancelled.
    QStringList lines(bool finished) const;
    // How the reading ended, one word: "stopped", "no-layout", "units-differ",
    // "lines-differ", "not-enough", "deadline", "cancelled".
    QString outcome(bool finished) const;

private:
    static bool beforeWord(void* self, int words);
    bool shouldStop(int words);
    size_t linesBefore(int word) const;
    // How many of the page's lines holding words are the layout's first `done` lines, once
    // those are recognised; none when the page's lines no longer match the layout's.
    std::optional<size_t> recognisedLines(size_t done) const;
    // Reads the layout's first `done` lines, recognised now: whether they are enough.
    bool readRecognised(size_t done);

    tesseract::TessBaseAPI& m_api;
    const TextRecognizer::Enough* m_enough;
    const std::atomic<bool>* m_cancelled;
    std::chrono::milliseconds m_deadline;
    std::vector<int> m_lineEnds;  // words up to the end of each line of the layout
    int m_calls = 0;
    bool m_mapped = false;       // recognition counts the same words as the layout
    bool m_linesDiffer = false;  // the page's lines no longer match the layout's
    size_t m_linesDone = 0;      // lines known to be recognised
    bool m_decided = false;      // `enough` held after m_linesDone lines
    bool m_interrupted = false;
    QStringList m_leftToRight;      // the lines read so far, each from left to right
    size_t m_leftToRightLines = 0;  // how many of the page's lines those are
    QStringList m_lines;            // the lines that decided, in reading order
};
