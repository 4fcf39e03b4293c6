#include "naming/RecognizedLines.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>

#include "naming/DesktopChrome.h"
#include "naming/MisreadWords.h"

namespace {

using tesseract::RIL_TEXTLINE;
using tesseract::RIL_WORD;

// Below this word confidence a word that is not in the engine's dictionary is taken for a
// misread mark (an icon, a cursor, a glyph at the edge of a box), not for a word; below the
// second any word is. Calibrated on screens of real programs: technical words the engine does
// not know ("argparse", "lrwxrwxrwx") mostly read above 60, misread marks below it, and the
// dictionary matches that marks happen to spell ("twee", "doe") below 30.
constexpr float kUnsureWord = 60.0f;
constexpr float kMisreadWord = 30.0f;

// Steps through a page line by line and word by word, in reading order or, with the page
// iterator's own steps, from left to right.
struct Steps {
    bool leftToRight = false;

    char* wordText(const tesseract::ResultIterator& it) const {
        return leftToRight ? it.LTRResultIterator::GetUTF8Text(RIL_WORD) : it.GetUTF8Text(RIL_WORD);
    }
    bool lastWordOfLine(const tesseract::ResultIterator& it) const {
        return leftToRight ? it.PageIterator::IsAtFinalElement(RIL_TEXTLINE, RIL_WORD)
                           : it.IsAtFinalElement(RIL_TEXTLINE, RIL_WORD);
    }
    bool next(tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) const {
        return leftToRight ? it.PageIterator::Next(level) : it.Next(level);
    }
};

// The words of the text line at the iterator, misread marks left out, joined by blanks.
// Leaves the iterator at the line's last word.
QString lineText(tesseract::TessBaseAPI& api, tesseract::ResultIterator& it, Steps steps) {
    QStringList words;
    do {
        if (it.Empty(RIL_WORD)) continue;
        const std::unique_ptr<char[]> text(steps.wordText(it));
        if (!text) continue;
        const float confidence = it.Confidence(RIL_WORD);
        if (confidence < kMisreadWord) continue;
        QString word = QString::fromUtf8(text.get()).simplified();
        const bool fromDictionary = it.WordIsFromDictionary();
        if (confidence < kUnsureWord && (!fromDictionary || MisreadWords::looksLikeMark(word)))
            continue;
        if (word.isEmpty()) continue;
        if (!fromDictionary)
            word = MisreadWords::withRnRestored(
                MisreadWords::withLeadingSlashRestored(word),
                [&](const QString& w) { return api.IsValidWord(w.toUtf8().constData()) != 0; });
        words.append(word);
    } while (!steps.lastWordOfLine(it) && steps.next(it, RIL_WORD));
    return MisreadWords::withoutIconBrackets(words).join(QLatin1Char(' '));
}

// The text of `count` lines that hold words from the `first`.
QStringList linesFrom(tesseract::TessBaseAPI& api, size_t first, size_t count, Steps steps) {
    QStringList lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it || count == 0) return lines;
    if (steps.leftToRight) it->PageIterator::Begin();
    // A page that starts with a picture or an empty region was always read as no text.
    if (it->Empty(RIL_TEXTLINE)) return lines;
    size_t seen = 0;
    do {
        // A picture or an empty region reads as a line without words.
        if (it->Empty(RIL_TEXTLINE) || seen++ < first) continue;
        const QString line = lineText(api, *it, steps);
        if (!line.isEmpty() && !DesktopChrome::isMenuBar(line)) lines.append(line);
        if (seen - first == count) break;
    } while (steps.next(*it, RIL_TEXTLINE));
    return lines;
}

}  // namespace

QStringList RecognizedLines::text(tesseract::TessBaseAPI& api, size_t count) {
    return linesFrom(api, 0, count, Steps{false});
}

QStringList RecognizedLines::leftToRightText(tesseract::TessBaseAPI& api, size_t first,
                                             size_t count) {
    return linesFrom(api, first, count, Steps{true});
}

size_t RecognizedLines::count(tesseract::TessBaseAPI& api) {
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return 0;
    // The page iterator's own steps: the reading order within a line does not matter here.
    it->PageIterator::Begin();
    size_t lines = 0;
    do {
        if (!it->Empty(RIL_TEXTLINE)) ++lines;
    } while (it->PageIterator::Next(RIL_TEXTLINE));
    return lines;
}
