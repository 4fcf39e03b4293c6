#pragma once

#include <cstddef>
#include <limits>

#include <QStringList>

namespace tesseract {
class TessBaseAPI;
}

// The text lines of an engine's recognition, in reading order: each line's words less the
// misread marks (an icon read as "qfile"), lines without words and menu bars left out.
class RecognizedLines final {
public:
    static constexpr size_t kAll = std::numeric_limits<size_t>::max();

    // The text of the first `count` lines that hold words. Mid-recognition, those lines must
    // be recognised already: a line not yet recognised is never read.
    static QStringList text(tesseract::TessBaseAPI& api, size_t count = kAll);

    // The same for the lines from `first` (counted as above) to `first` + `count`, each line's
    // words from left to right. Without a right-to-left script that is the reading order, and
    // the text is text()'s; it costs a fraction, as the lines before `first` are only stepped
    // over, and text() finds the start of each line from the top of the page.
    static QStringList leftToRightText(tesseract::TessBaseAPI& api, size_t first, size_t count);

    // How many lines hold words now. Recognition never adds, removes or reorders lines, so
    // mid-recognition this is the layout's count unless a recognised line lost every word.
    static size_t count(tesseract::TessBaseAPI& api);
};
