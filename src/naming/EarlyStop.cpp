#include "naming/EarlyStop.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/pageiterator.h>

#include <memory>
#include <optional>

#include "naming/RecognizedLines.h"

namespace {

using tesseract::RIL_TEXTLINE;
using tesseract::RIL_WORD;

// Where each text line of the analysed layout ends, counted in words in the order
// recognition goes through them.
std::vector<int> lineEnds(tesseract::PageIterator& layout) {
    std::vector<int> ends;
    int words = 0;
    layout.Begin();
    do {
        if (layout.Empty(RIL_WORD)) continue;
        if (layout.IsAtBeginningOf(RIL_TEXTLINE) && words > 0) ends.push_back(words);
        ++words;
    } while (layout.Next(RIL_WORD));
    if (words > 0) ends.push_back(words);
    return ends;
}

}  // namespace

EarlyStop::EarlyStop(tesseract::TessBaseAPI& api, const TextRecognizer::Enough* enough,
                     const std::atomic<bool>* cancelled, std::chrono::milliseconds deadline)
    : m_api(api), m_enough(enough), m_cancelled(cancelled), m_deadline(deadline) {}

void EarlyStop::attach(tesseract::ETEXT_DESC& monitor) {
    if (m_enough) {
        // The layout once, here; recognition then reuses it, word by word.
        const std::unique_ptr<tesseract::PageIterator> layout(m_api.AnalyseLayout(true));
        if (layout) m_lineEnds = lineEnds(*layout);
    }
    monitor.cancel = &EarlyStop::beforeWord;
    monitor.cancel_this = this;
    monitor.set_deadline_msecs(static_cast<int>(m_deadline.count()));
}

bool EarlyStop::beforeWord(void* self, int words) {
    return static_cast<EarlyStop*>(self)->shouldStop(words);
}

size_t EarlyStop::linesBefore(int word) const {
    size_t done = m_linesDone;
    while (done < m_lineEnds.size() && m_lineEnds[done] <= word) ++done;
    return done;
}

bool EarlyStop::shouldStop(int words) {
    const int next = m_calls++;
    if (m_cancelled && m_cancelled->load(std::memory_order_relaxed)) {
        m_interrupted = true;
        return true;
    }
    if (!m_enough || m_linesDiffer) return false;
    // Lines are read mid-recognition only while both sides count the same words, in the
    // same order: then the words before `next` are those of the layout's first lines.
    if (m_lineEnds.empty() || words != m_lineEnds.back()) {
        m_mapped = false;
        return false;
    }
    const size_t done = linesBefore(next);
    if (done == m_linesDone) return false;
    return readRecognised(done);
}

std::optional<size_t> EarlyStop::recognisedLines(size_t done) const {
    // Recognition keeps the layout's lines in their order; a line's box may grow as its
    // words take in the marks beside them, so lines are matched by count, not by box. A
    // line that lost every word (only a recognised one can) is skipped by the page's
    // reading too: the recognised lines are the first `done` less those.
    const size_t lines = RecognizedLines::count(m_api);
    const size_t layout = m_lineEnds.size();
    if (lines > layout || layout - lines > done) return std::nullopt;
    return done - (layout - lines);
}

bool EarlyStop::readRecognised(size_t done) {
    const std::optional<size_t> lines = recognisedLines(done);
    if (!lines) {
        // Not the lines of the layout after all: read on to the end, as the whole page.
        m_linesDiffer = true;
        m_mapped = false;
        return false;
    }
    m_linesDone = done;
    m_mapped = true;
    // Each new line once, from left to right; only when those say enough are the lines read
    // in reading order, which is what the page gives and what decides.
    if (*lines < m_leftToRightLines) {
        // A line read lost its words: read them again.
        m_leftToRight.clear();
        m_leftToRightLines = 0;
    }
    m_leftToRight.append(
        RecognizedLines::leftToRightText(m_api, m_leftToRightLines, *lines - m_leftToRightLines));
    m_leftToRightLines = *lines;
    if (!(*m_enough)(m_leftToRight.join(QLatin1Char(' ')))) return false;
    const QStringList read = RecognizedLines::text(m_api, *lines);
    if (!(*m_enough)(read.join(QLatin1Char(' ')))) return false;
    m_lines = read;
    m_decided = true;
    return true;
}

QStringList EarlyStop::lines(bool finished) const {
    if (m_decided) return m_lines;
    if (finished) return RecognizedLines::text(m_api);
    if (m_interrupted || !m_mapped || m_linesDiffer) return {};
    // Past the deadline: the lines finished before it.
    const std::optional<size_t> lines = recognisedLines(linesBefore(m_calls));
    return lines ? RecognizedLines::text(m_api, *lines) : QStringList();
}

QString EarlyStop::outcome(bool finished) const {
    if (m_interrupted) return QStringLiteral("cancelled");
    if (m_decided) return QStringLiteral("stopped");
    if (m_lineEnds.empty()) return QStringLiteral("no-layout");
    if (m_linesDiffer) return QStringLiteral("lines-differ");
    if (!m_mapped) return QStringLiteral("units-differ");
    return finished ? QStringLiteral("not-enough") : QStringLiteral("deadline");
}
