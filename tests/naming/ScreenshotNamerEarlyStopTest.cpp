// The name of a screenshot comes from its first lines only, read until the name is decided.
// These cases hold that reading against a reading of the whole page on screens of every
// common kind: the same name, and text that is the whole page's first lines.

#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include "naming/ScreenshotNamer.h"
#include "naming/TesseractRecognizer.h"
#include "picture/RenderedPictures.h"
#include "support/FakeRecognizers.h"
#include "support/TestSupport.h"

namespace {

using rendered_pictures::Screen;
using rendered_pictures::TextBlock;
using testing_support::FixedTextRecognizer;
using testing_support::RecordingRecognizer;

struct ScreenCase {
    const char* name;
    Screen screen;
    const char* appName;
    bool stopsEarly;  // the name is decided before the last line
    const char* languages = "eng";
};

Screen dense(QSize size, double scale) {
    Screen screen;
    screen.size = size;
    const auto s = [scale](int v) { return static_cast<int>(v * scale); };
    screen.panels = {QRect(0, 0, size.width(), s(40)), QRect(0, s(40), s(260), size.height())};
    screen.blocks = {
        {QPoint(s(300), s(70)),
         {QStringLiteral("Quarterly Revenue Report Region North")},
         s(34),
         true},
        {QPoint(s(300), s(130)), rendered_pictures::bodyLines(30, 7, 11), s(16), false, s(29)},
    };
    return screen;
}

// German office sentences with umlauts and ß, the same for the same seed.
QStringList germanLines(int count, quint32 seed) {
    static const char* const vocabulary[] = {
        "Quartalsbericht", "Umsätze",  "Größe",   "Straße",   "Übersicht", "Gebühren",
        "Kunden",          "Rechnung", "Prüfung", "Änderung", "Zahlungen", "Lieferung",
        "Märkte",          "Planung",  "Öffnung", "Geschäft", "Maßnahmen", "Ergebnisse",
    };
    QRandomGenerator random(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QStringList words;
        for (int w = 0; w < 8; ++w)
            words.append(QString::fromUtf8(
                vocabulary[random.bounded(static_cast<int>(std::size(vocabulary)))]));
        lines.append(words.join(QLatin1Char(' ')) + QLatin1Char('.'));
    }
    return lines;
}

std::vector<ScreenCase> screenCases() {
    std::vector<ScreenCase> cases;
    cases.push_back({"DenseFullHd", dense(QSize(1920, 1080), 1.0), "Google Chrome", true});

    Screen columns;
    columns.size = QSize(1600, 1000);
    columns.blocks = {
        {QPoint(80, 60), {QStringLiteral("Weekly Planning Notes")}, 30, true},
        {QPoint(80, 140), rendered_pictures::bodyLines(18, 11, 5), 18},
        {QPoint(840, 140), rendered_pictures::bodyLines(18, 12, 5), 18},
    };
    cases.push_back({"TwoColumns", columns, "Firefox", true});

    Screen dark = dense(QSize(1440, 900), 0.75);
    dark.background = QColor(30, 31, 34);
    dark.panel = QColor(43, 45, 49);
    dark.text = QColor(220, 221, 222);
    cases.push_back({"DarkTheme", dark, "Visual Studio Code", true});

    Screen small;
    small.size = QSize(1280, 800);
    small.panels = {QRect(0, 0, 1280, 28), QRect(0, 28, 200, 772)};
    small.blocks = {
        {QPoint(12, 8), {QStringLiteral("File   Edit   View   Window   Help")}, 12},
        {QPoint(14, 48),
         {QStringLiteral("Inbox"), QStringLiteral("Drafts"), QStringLiteral("Archive"),
          QStringLiteral("Spam")},
         12,
         false,
         22},
        {QPoint(230, 48), rendered_pictures::bodyLines(24, 5, 9), 12, false, 20},
    };
    cases.push_back({"SmallInterfaceText", small, "Thunderbird", true});

    // Nothing in the first lines counts, so the name needs the lines below them.
    Screen stopWords;
    stopWords.size = QSize(1280, 720);
    stopWords.blocks = {
        {QPoint(60, 40),
         {QStringLiteral("The and for with you are OK to do at 12 of"),
          QStringLiteral("File Edit View Save Cancel Done 2024 10:45"),
          QStringLiteral("Invoice payment"), QStringLiteral("overdue since March"),
          QStringLiteral("Customer account balance")},
         22},
        {QPoint(60, 300), rendered_pictures::bodyLines(10, 3, 8), 18},
    };
    cases.push_back({"StopWordsFirst", stopWords, "Mail", true});

    Screen dialog;
    dialog.size = QSize(900, 400);
    dialog.blocks = {
        {QPoint(40, 40),
         {QStringLiteral("Delete this file?"), QStringLiteral("It cannot be undone."),
          QStringLiteral("Cancel    Delete")},
         20},
    };
    cases.push_back({"SparseDialog", dialog, "Files", true});

    // The icon's marks join the first line's words as they are recognised, and the line's box
    // grows: the lines read are still the layout's first ones.
    Screen error;
    error.size = QSize(800, 400);
    error.blocks = {
        {QPoint(110, 40), {QStringLiteral("Unable to mount USB Drive: the device is busy")}, 18},
        {QPoint(110, 100), rendered_pictures::bodyLines(6, 3, 6), 16},
    };
    error.icons = {QRect(40, 23, 58, 58)};
    cases.push_back({"IconBesideTheFirstLine", error, "Files", true});

    // Too few words for a whole name: every line is read.
    Screen notice;
    notice.size = QSize(600, 240);
    notice.blocks = {{QPoint(40, 40), {QStringLiteral("Changes saved"), QStringLiteral("OK")}, 22}};
    cases.push_back({"FewWords", notice, "Files", false});

    // With several models a word may be read twice, once per model: the guards must still
    // keep the name the whole page's.
    Screen german = dense(QSize(1920, 1080), 1.0);
    german.blocks = {
        {QPoint(300, 70), {QStringLiteral("Größenänderung der Straßenkarte")}, 34, true},
        {QPoint(300, 130), germanLines(30, 5), 16, false, 29},
    };
    cases.push_back({"GermanDenseSeveralModels", german, "Dateien", true, "deu+eng"});
    cases.push_back({"DenseFullHdSeveralModels", dense(QSize(1920, 1080), 1.0), "Google Chrome",
                     true, "deu+eng"});
    cases.push_back({"TwoColumnsSeveralModels", columns, "Firefox", true, "fra+deu+eng"});
    cases.push_back({"StopWordsFirstSeveralModels", stopWords, "Mail", true, "deu+eng"});
    cases.push_back({"FewWordsSeveralModels", notice, "Files", false, "deu+eng"});
    return cases;
}

void PrintTo(const ScreenCase& screenCase, std::ostream* out) {
    *out << screenCase.name;
}

class FastNaming : public testing::TestWithParam<ScreenCase> {};

TEST_P(FastNaming, GivesTheNameOfTheWholePage) {
    const ScreenCase& screenCase = GetParam();
    const QString folder = testing_support::makeTempDir(QStringLiteral("fast-naming"));
    const QString path = folder + QStringLiteral("/Screenshot.png");
    ASSERT_TRUE(rendered_pictures::save(rendered_pictures::screenPicture(screenCase.screen), path,
                                        QStringLiteral("png")));
    const QUrl url = QUrl::fromLocalFile(path);
    const QString appName = QString::fromLatin1(screenCase.appName);

    TesseractRecognizer::Options options;
    options.languages = QString::fromLatin1(screenCase.languages);
    auto recognizer = std::make_shared<TesseractRecognizer>(options);
    const QString wholePage = recognizer->recognizedText(url);
    ASSERT_FALSE(wholePage.isEmpty());
    const QString expected = ScreenshotNamer(std::make_shared<FixedTextRecognizer>(wholePage))
                                 .suggestFilename(url, appName);

    // What the fast reading read, seen through a recognizer that records it.
    auto recording = std::make_shared<RecordingRecognizer>(recognizer);
    EXPECT_EQ(ScreenshotNamer(recording).suggestFilename(url, appName), expected);

    // Every line read is read as the whole page reads it.
    EXPECT_TRUE(wholePage.startsWith(recording->read) &&
                (recording->read.size() == wholePage.size() ||
                 wholePage.at(recording->read.size()) == QLatin1Char(' ')))
        << "fast: " << recording->read.toStdString() << "\nwhole: " << wholePage.toStdString();
    if (screenCase.stopsEarly)
        EXPECT_LT(recording->read.size(), wholePage.size()) << "read the whole page";
    else
        EXPECT_EQ(recording->read, wholePage);
}

// Read front window first, the page is the window, then the rest of the work area: the fast
// reading still gives that page's name, title words and all.
TEST(FastNaming, FrontWindowFirstGivesTheNameOfTheWholeReading) {
    Screen screen;
    screen.size = QSize(1920, 1080);
    screen.panels = {QRect(0, 0, 1920, 30), QRect(600, 300, 700, 420), QRect(600, 300, 700, 28)};
    screen.blocks = {
        {QPoint(10, 7), {QStringLiteral("Activities   Wednesday 10:42")}, 14},
        {QPoint(60, 60), rendered_pictures::bodyLines(30, 21, 4), 16, false, 30},
        {QPoint(612, 305), {QStringLiteral("Harbour inventory - Kestrel")}, 14, true},
        {QPoint(620, 350), {QStringLiteral("Crates on the north quay")}, 24, true},
        {QPoint(620, 400), rendered_pictures::bodyLines(8, 5, 5), 16},
    };
    const QString folder = testing_support::makeTempDir(QStringLiteral("fast-naming"));
    const QString path = folder + QStringLiteral("/Screenshot.png");
    ASSERT_TRUE(rendered_pictures::save(rendered_pictures::screenPicture(screen), path,
                                        QStringLiteral("png")));
    const QUrl url = QUrl::fromLocalFile(path);
    CaptureContext context;
    context.screens = {{QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)}};
    context.windowFrame = QRect(600, 300, 700, 420);
    context.windowTitle = QStringLiteral("Harbour inventory - Kestrel");

    auto recognizer = std::make_shared<TesseractRecognizer>();
    const QString whole = recognizer->recognizedText(url, {}, context);
    ASSERT_FALSE(whole.isEmpty());
    const QString expected = ScreenshotNamer(std::make_shared<FixedTextRecognizer>(whole))
                                 .suggestFilename(url, QStringLiteral("Kestrel"), context);
    EXPECT_EQ(expected, QStringLiteral("kestrel-harbour-inventory-crates.png"));

    auto recording = std::make_shared<RecordingRecognizer>(recognizer);
    EXPECT_EQ(ScreenshotNamer(recording).suggestFilename(url, QStringLiteral("Kestrel"), context),
              expected);
    EXPECT_TRUE(whole.startsWith(recording->read)) << recording->read.toStdString();
    EXPECT_LT(recording->read.size(), whole.size()) << "read past the front window";
    EXPECT_FALSE(whole.contains(QStringLiteral("Activities"))) << "the top bar was read";
}

INSTANTIATE_TEST_SUITE_P(Screens, FastNaming, testing::ValuesIn(screenCases()),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
