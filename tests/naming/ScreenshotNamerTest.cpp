/*
 * Checks how a screenshot gets its name from the application's name and the words on the screen,
 * with the recognizer replaced by one that returns fixed text, so no picture is read. The first
 * tests run the whole path from text to file name, on the calling thread and on a pool. The later
 * ones call its static steps one by one: application words, the time-stamped fallback, cleaning,
 * splitting and filtering. Names that carry a time stamp depend on the clock, so those tests hold
 * a scoped clock at one fixed moment while they run.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFuture>
#include <QThreadPool>
#include <QUrl>

#include "host/Clock.h"
#include "naming/ScreenshotNamer.h"
#include "support/FakeRecognizers.h"

namespace {

using testing_support::FixedTextRecognizer;

// Appears in the expected stamps as 20240315-142530, so changing it means changing those strings
// too.
const QDateTime kFixedMoment(QDate(2024, 3, 15), QTime(14, 25, 30));

// The base name has dots of its own, as in "14.25.30.png", so the extension has to be what follows
// the last one.
QUrl screenshotUrl(const QString& extension = QStringLiteral("png")) {
    return QUrl::fromLocalFile(QStringLiteral("/tmp/shots/Screenshot 2024-03-15 at 14.25.30.") +
                               extension);
}

// Passes no capture context, so the name rests on the text, the application and the URL's
// extension alone.
QString suggestion(const QString& text, const QString& appName, const QUrl& url = screenshotUrl()) {
    const ScreenshotNamer namer(std::make_shared<FixedTextRecognizer>(text));
    return namer.suggestFilename(url, appName);
}

// The strings are UTF-8 and must be read with fromUtf8, because several rows hold accents or other
// scripts.
struct SuggestionCase {
    const char* text;
    const char* appName;
    const char* expected;
};

// The clock matters for the last row, where neither text nor application gives a word and the
// stamped fallback is used. An application without text needs no stamp and gives "safari.png".
TEST(ScreenshotNamer, WorkedExamples) {
    const host::ScopedClock clock(kFixedMoment);
    // One application word leads and at most three screen words follow. Words of the application's
    // name are not repeated from the screen, and numbers are left out: "Order 12345 shipped
    // 2024-03-15" in Mail gives mail-order-shipped. "Notification Center" yields no application
    // word, so the three screen words stand alone.
    const SuggestionCase cases[] = {
        {"Quarterly Revenue Report Q3 2024 Region North", "Google Chrome",
         "chrome-quarterly-revenue-report.png"},
        {"Untitled Document - Microsoft Word File Edit View Insert Format Tools", "Microsoft Word",
         "microsoft-document-insert-format.png"},
        {"func parseConfig(path string) error {", "Visual Studio Code",
         "vscode-func-parse-config.png"},
        {"To do: buy milk, buy eggs, call Bob", "Reminders", "reminders-buy-milk-eggs.png"},
        {"Café Résumé 2024 Über", "Notes", "notes-cafe-resume-uber.png"},
        {"Order 12345 shipped 2024-03-15", "Mail", "mail-order-shipped.png"},
        {"Monday Jan 15 New Message Cancel Send", "Mail", "mail-message-send.png"},
        {"Welcome to your new iPhone setup", "Simulator", "simulator-welcome-phone-setup.png"},
        {"Adobe Photoshop layers panel", "Adobe Photoshop 2024", "adobe-layers-panel.png"},
        {"", "Safari", "safari.png"},
        {"Build failed: missing module", "Notification Center", "build-failed-missing.png"},
        {"", "", "screenshot-screen-20240315-142530.png"},
    };
    for (const SuggestionCase& c : cases) {
        EXPECT_EQ(suggestion(QString::fromUtf8(c.text), QString::fromUtf8(c.appName)),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.appName;
    }
}

// The 34-letter word is skipped rather than cut, and the 24-letter word after it still gets its
// place in the name.
TEST(ScreenshotNamer, ScreenWordLengthLimits) {
    const QString word24 = QStringLiteral("abcdefghijklmnopqrstuvwx");
    const QString word34 = QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefgh");
    EXPECT_EQ(suggestion(word34 + QStringLiteral(" ") + word24, QStringLiteral("Notes")),
              QStringLiteral("notes-") + word24 + QStringLiteral(".png"));
    // Lengths count characters: 24 accented letters in decomposed form stay one word.
    QString decomposed;
    // Each turn adds two code units, so the text has 48 of them, more than the word dropped above,
    // but 24 characters. The accents then fold away and leave 24 plain letters.
    for (int i = 0; i < 24; ++i) decomposed += QStringLiteral("e\u0301");
    EXPECT_EQ(suggestion(decomposed, QStringLiteral("Notes")),
              QStringLiteral("notes-") + QString(24, QLatin1Char('e')) + QStringLiteral(".png"));
}

// The extension is kept but put in lower case, so JPG becomes jpg.
TEST(ScreenshotNamer, SuggestionKeepsTheFilesExtensionAndNoRecognizerStillNames) {
    const host::ScopedClock clock(kFixedMoment);
    EXPECT_EQ(suggestion(QStringLiteral("Weekly Plan"), QStringLiteral("Preview"),
                         screenshotUrl(QStringLiteral("JPG"))),
              QStringLiteral("preview-weekly-plan.jpg"));
    // A null recognizer is allowed and acts like a screen without text: the application alone
    // names the file, or the stamped fallback does if that is empty too.
    const ScreenshotNamer blind(nullptr);
    EXPECT_EQ(blind.suggestFilename(screenshotUrl(), QStringLiteral("Safari")),
              QStringLiteral("safari.png"));
    EXPECT_EQ(blind.suggestFilename(screenshotUrl(QStringLiteral("heic")), QString()),
              QStringLiteral("screenshot-screen-20240315-142530.heic"));
}

TEST(ScreenshotNamer, AsyncSuggestionOnTheNamingPool) {
    const host::ScopedClock clock(kFixedMoment);
    // The pool is handed on as a bare pointer, so it has to live until the task is done; this
    // variable keeps it to the end of the test.
    const auto pool = ScreenshotNamer::makeNamingPool(2);
    // Declared outside the block so that the result can be fetched after the namer is destroyed.
    QFuture<QString> future;
    {
        // The task outlives the namer that started it.
        const ScreenshotNamer namer(
            std::make_shared<FixedTextRecognizer>(QStringLiteral("Quarterly Revenue Report")));
        future = namer.suggestFilenameAsync(screenshotUrl(), QStringLiteral("Google Chrome"),
                                            pool.get());
    }
    // Blocks until the task has finished, so the test needs no wait of its own.
    EXPECT_EQ(future.result(), QStringLiteral("chrome-quarterly-revenue-report.png"));
    EXPECT_EQ(future.resultCount(), 1);
}

// Order counts in the expected lists. Camel case is split before stop words go, so "TextEdit"
// becomes text and edit, and edit is dropped. Some names are replaced through aliases: "Code"
// gives vscode, and both "System Settings" and "System Preferences" give settings.
TEST(ScreenshotNamer, ApplicationTokens) {
    const struct {
        const char* appName;
        QStringList expected;
    } cases[] = {
        {"TextEdit", {QStringLiteral("text")}},
        {"zoom.us", {QStringLiteral("zoom")}},
        {"iTerm2", {QStringLiteral("term2")}},
        {"Adobe Photoshop 2024", {QStringLiteral("adobe"), QStringLiteral("photoshop")}},
        {"Google Chrome", {QStringLiteral("chrome")}},
        {"Microsoft Edge", {QStringLiteral("edge")}},
        {"Code", {QStringLiteral("vscode")}},
        {"System Settings", {QStringLiteral("settings")}},
        {"System Preferences", {QStringLiteral("settings")}},
        // All words are stop words, so the alias row is never reached.
        {"Notification Center", {}},
        // Camel case splits it; "notification" and "center" are stop words.
        {"UserNotificationCenter", {QStringLiteral("user")}},
        {"", {}},
        {"Microsoft Word", {QStringLiteral("microsoft"), QStringLiteral("word")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenshotNamer::applicationTokens(QString::fromUtf8(c.appName)), c.expected)
            << c.appName;
    }
}

// Unlike a suggestion, the fallback can lead with more than one application word, as google-docs
// shows. Without any, "screenshot" takes their place.
TEST(ScreenshotNamer, FallbackName) {
    const host::ScopedClock clock(kFixedMoment);
    EXPECT_EQ(ScreenshotNamer::fallbackName(QStringLiteral("Google Docs"), screenshotUrl()),
              QStringLiteral("google-docs-screen-20240315-142530.png"));
    EXPECT_EQ(ScreenshotNamer::fallbackName(QString(), screenshotUrl()),
              QStringLiteral("screenshot-screen-20240315-142530.png"));
    EXPECT_EQ(ScreenshotNamer::fallbackName(QStringLiteral("Google Chrome"),
                                            screenshotUrl(QStringLiteral("PNG"))),
              QStringLiteral("chrome-screen-20240315-142530.png"));
    // A path without an extension gives a name without a trailing dot. This path holds no date
    // either, so the stamp cannot come from the file's name.
    EXPECT_EQ(ScreenshotNamer::fallbackName(QStringLiteral("Notes"),
                                            QUrl::fromLocalFile(QStringLiteral("/tmp/capture"))),
              QStringLiteral("notes-screen-20240315-142530"));
}

TEST(ScreenshotNamer, SanitizeCutsAtCharactersNotCodeUnits) {
    // Each "ki" is two code units but one character; the cut keeps whole characters.
    QString accented;
    // Makes 120 code units. With the four of ".png", taken from the second argument, the result
    // must fit in 120, which leaves 116 units, or 58 characters.
    for (int i = 0; i < 60; ++i) accented += QStringLiteral("\u0915\u093F");  // कि
    const QString cleaned = ScreenshotNamer::sanitize(accented, QStringLiteral("x.png"));
    EXPECT_EQ(cleaned, accented.left(116) + QStringLiteral(".png"));
    EXPECT_EQ(ScreenshotNamer::characterCount(cleaned.chopped(4)), 58);
}

// A blank goes in only where a small letter meets a capital, accented letters and ß included. A
// digit before a capital does not split, nor does a run of capitals, so "version2Beta" and
// "HTMLParser" stay whole.
TEST(ScreenshotNamer, SplitCamelCase) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"parseConfig", "parse Config"},
        {"iPhone", "i Phone"},
        {"HTMLParser", "HTMLParser"},
        {"version2Beta", "version2Beta"},
        {"Ab Cd", "Ab Cd"},
        {"TextEdit", "Text Edit"},
        {"éLan", "é Lan"},
        {"straßeNord", "straße Nord"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenshotNamer::splitCamelCase(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
}

// Splits and folds but filters nothing: numbers and repeated words are still in the list, in
// reading order.
TEST(ScreenshotNamer, Tokens) {
    EXPECT_EQ(ScreenshotNamer::tokens(QStringLiteral("Résumé, Über-cool\nparseConfig 😀 Q3/2024")),
              (QStringList{QStringLiteral("resume"), QStringLiteral("uber"), QStringLiteral("cool"),
                           QStringLiteral("parse"), QStringLiteral("config"), QStringLiteral("q3"),
                           QStringLiteral("2024")}));
    // Decomposed and composed accents fold alike.
    EXPECT_EQ(ScreenshotNamer::tokens(QStringLiteral("Cafe\u0301 CAFÉ")),
              (QStringList{QStringLiteral("cafe"), QStringLiteral("cafe")}));
    // An Indic word stays whole although its vowel signs are marks.
    EXPECT_EQ(ScreenshotNamer::tokens(QStringLiteral("नमस्ते दुनिया")).size(), 2);
    EXPECT_TRUE(ScreenshotNamer::tokens(QStringLiteral(" -- !! ")).isEmpty());
}

// Stop words go and a repeated word keeps its first place, so the second "buy" disappears. The
// number 2024 passes here, although "Café Résumé 2024 Über" is named without it; numbers are not
// dropped at this step.
TEST(ScreenshotNamer, MeaningfulTokens) {
    EXPECT_EQ(ScreenshotNamer::meaningfulTokens({QStringLiteral("to"), QStringLiteral("buy"),
                                                 QStringLiteral("the"), QStringLiteral("milk"),
                                                 QStringLiteral("buy"), QStringLiteral("may"),
                                                 QStringLiteral("2024"), QStringLiteral("日本語")}),
              (QStringList{QStringLiteral("buy"), QStringLiteral("milk"), QStringLiteral("2024"),
                           QStringLiteral("日本語")}));
}

// What the other models read reaches names through the same rules: Latin letters lose their
// accents (ß has no one-letter fold and stays), other scripts keep their letters, and a run of
// CJK without blanks is one word, so a long one is left out like any long word.
TEST(ScreenshotNamer, WordsOfOtherLanguagesAndScripts) {
    // The stop words are not those of every language: "der" stays in the German name. Folding
    // reaches beyond Latin, as ё becomes е in "отчет". In the last row the one long run is
    // dropped, which leaves just the application's name.
    const SuggestionCase cases[] = {
        {"Größenänderung der Straßenkarte", "Notes", "notes-großenanderung-der-straßenkarte.png"},
        {"Réservation hôtelière Numéro de téléphone", "Notes",
         "notes-reservation-hoteliere-numero.png"},
        {"Отчёт о продажах за квартал", "Notes", "notes-отчет-продажах-квартал.png"},
        {"Ελληνική αναφορά πωλήσεων", "Notes", "notes-ελληνικη-αναφορα-πωλησεων.png"},
        {"تقرير المبيعات الفصلي", "Notes", "notes-تقرير-المبيعات-الفصلي.png"},
        {"季度收入报告 北区", "Notes", "notes-季度收入报告.png"},
        {"日本語のテキスト", "Notes", "notes-日本語のテキスト.png"},
        {"这是一个很长的没有空格的中文句子它超过了二十五个字符的限制", "Notes", "notes.png"},
    };
    for (const SuggestionCase& c : cases) {
        // No fixed clock is needed, since each row has an application word and so never reaches
        // the stamped fallback.
        EXPECT_EQ(suggestion(QString::fromUtf8(c.text), QString::fromUtf8(c.appName)),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
}

}  // namespace
