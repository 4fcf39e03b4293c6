#include "naming/ScreenshotNamer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include <QChar>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "core/FileName.h"
#include "core/FileUrl.h"
#include "core/TextFolding.h"
#include "host/Clock.h"
#include "host/PebbloraLog.h"
#include "naming/ReadingOrder.h"
#include "naming/TerminalText.h"

namespace {

constexpr qsizetype kShortestToken = 3;
constexpr qsizetype kLongestScreenWord = 24;
constexpr qsizetype kScreenWordsKept = 3;
constexpr qsizetype kApplicationTokensKept = 2;
const QLatin1Char kSeparator('-');

const QSet<QString>& stopWords() {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word :
             {"the",           "and",           "for",        "with",
              "from",          "this",          "that",       "you",
              "your",          "are",           "was",        "were",
              "have",          "has",           "had",        "not",
              "but",           "can",           "all",        "app",
              "window",        "untitled",      "screenshot", "screen",
              "shot",          "image",         "file",       "edit",
              "view",          "open",          "close",      "click",
              "copy",          "paste",         "new",        "done",
              "cancel",        "save",          "menu",       "back",
              "next",          "search",        "home",       "mon",
              "tue",           "wed",           "thu",        "fri",
              "sat",           "sun",           "monday",     "tuesday",
              "wednesday",     "thursday",      "friday",     "saturday",
              "sunday",        "jan",           "feb",        "mar",
              "apr",           "may",           "jun",        "jul",
              "aug",           "sep",           "oct",        "nov",
              "dec",           "january",       "february",   "march",
              "april",         "june",          "july",       "august",
              "september",     "october",       "november",   "december",
              "notification",  "notifications", "center",     "usernotificationcenter",
              "systemuiserver"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

// Words of a Linux desktop's own furniture that led names of real screens: menu titles
// (Bookmarks, Tools, Help, Options, Tabs), the file managers' sidebar heading (Places) and
// GNOME's top bar (Activities). Menu titles that are also content ("Document", "Format") are
// left out only where they stand in a menu bar (DesktopChrome).
const QSet<QString>& linuxStopWords() {
    static const QSet<QString> words{QStringLiteral("bookmarks"), QStringLiteral("tools"),
                                     QStringLiteral("help"),      QStringLiteral("options"),
                                     QStringLiteral("tabs"),      QStringLiteral("places"),
                                     QStringLiteral("activities")};
    return words;
}

const QHash<QString, QString>& applicationAliases() {
    static const QHash<QString, QString> aliases{
        {QStringLiteral("google-chrome"), QStringLiteral("chrome")},
        {QStringLiteral("microsoft-edge"), QStringLiteral("edge")},
        {QStringLiteral("visual-studio-code"), QStringLiteral("vscode")},
        {QStringLiteral("code"), QStringLiteral("vscode")},
        {QStringLiteral("system-settings"), QStringLiteral("settings")},
        {QStringLiteral("system-preferences"), QStringLiteral("settings")},
        {QStringLiteral("notification-center"), QStringLiteral("notifications")},
        {QStringLiteral("user-notification-center"), QStringLiteral("notifications")},
        {QStringLiteral("usernotificationcenter"), QStringLiteral("notifications")},
    };
    return aliases;
}

// Calls fn with each user-perceived character (grapheme cluster) of text, in order.
template <typename Fn>
void forEachCharacter(const QString& text, Fn&& fn) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) fn(QStringView(text).sliced(start, end - start));
        start = end;
    }
}

char32_t firstCodePoint(QStringView character) {
    if (character.isEmpty()) return 0;
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

// A character is upper case when upper-casing leaves it alone and lower-casing changes it.
bool isUpperCase(QStringView character) {
    const QString c = character.toString();
    return c.toUpper() == c && c.toLower() != c;
}

bool isLowerCase(QStringView character) {
    const QString c = character.toString();
    return c.toLower() == c && c.toUpper() != c;
}

// Letters and numbers by the character's first code point, so that marks stay with
// their base letter (Indic vowel signs, for instance).
bool isLetterOrNumber(QStringView character) {
    return QChar::isLetterOrNumber(firstCodePoint(character));
}

bool isNumber(QStringView character) {
    return QChar::isNumber(firstCodePoint(character));
}

bool isAllNumbers(const QString& word) {
    bool all = !word.isEmpty();
    forEachCharacter(word, [&](QStringView c) { all = all && isNumber(c); });
    return all;
}

}  // namespace

ScreenshotNamer::ScreenshotNamer(std::shared_ptr<TextRecognizer> recognizer)
    : m_recognizer(std::move(recognizer)) {}

QString ScreenshotNamer::suggestFilename(const QUrl& fileUrl, const QString& appName,
                                         const CaptureContext& context) const {
    return suggestFilename(m_recognizer.get(), fileUrl, appName, context);
}

QFuture<QString> ScreenshotNamer::suggestFilenameAsync(const QUrl& fileUrl, const QString& appName,
                                                       QThreadPool* pool,
                                                       const CaptureContext& context) const {
    // The task keeps the recognizer alive even if this namer goes away first.
    return QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(),
                             [recognizer = m_recognizer, fileUrl, appName, context] {
                                 return suggestFilename(recognizer.get(), fileUrl, appName,
                                                        context);
                             });
}

void ScreenshotNamer::prepareEngines(QThreadPool* pool) const {
    if (!m_recognizer || !pool) return;
    // One task per thread, each holding its thread until all have started, so that every
    // thread of the pool readies its own engine; bounded in case a thread is taken.
    const int threads = pool->maxThreadCount();
    auto started = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < threads; ++i) {
        pool->start([recognizer = m_recognizer, started, threads] {
            recognizer->prepare();
            started->fetch_add(1);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (started->load() < threads && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }
}

void ScreenshotNamer::cancelRecognitions() const {
    if (m_recognizer) m_recognizer->cancelAll();
}

std::unique_ptr<QThreadPool> ScreenshotNamer::makeNamingPool(int maxThreads) {
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(qMax(1, maxThreads));
    pool->setThreadPriority(QThread::LowPriority);
    // Each thread holds an initialised recognition engine; keep them.
    pool->setExpiryTimeout(-1);
    return pool;
}

namespace {

// The words of a suggestion, in order: meaningful, not excluded, not all digits, not too long.
QStringList pickedWords(const QStringList& candidates, qsizetype kept,
                        const std::function<bool(const QString&)>& excluded) {
    QStringList words;
    for (const QString& word : ScreenshotNamer::meaningfulTokens(candidates)) {
        if (words.size() == kept) break;
        if (excluded(word) || isAllNumbers(word) ||
            ScreenshotNamer::characterCount(word) > kLongestScreenWord)
            continue;
        words.append(word);
    }
    return words;
}

// A terminal's title that only names its shell ("bash") or repeats its prompt
// ("robin@vm: ~/src") says what runs there, not what the screen shows.
bool titleDescribesNothing(const QString& title) {
    static const QSet<QString> shells{QStringLiteral("sh"),   QStringLiteral("bash"),
                                      QStringLiteral("dash"), QStringLiteral("zsh"),
                                      QStringLiteral("fish"), QStringLiteral("ksh"),
                                      QStringLiteral("csh"),  QStringLiteral("tcsh")};
    static const QRegularExpression prompt(QStringLiteral("^[^\\s@]+@[^\\s:]+:"));
    const QString trimmed = title.trimmed();
    return shells.contains(trimmed.toLower()) || prompt.match(trimmed).hasMatch();
}

// The title's words that could be screen words, in the title's order.
QStringList titleWords(const CaptureContext& context,
                       const std::function<bool(const QString&)>& excluded) {
    if (context.windowTitle.isEmpty() || titleDescribesNothing(context.windowTitle)) return {};
    return pickedWords(ScreenshotNamer::tokens(context.windowTitle), -1, excluded);
}

}  // namespace

QStringList ScreenshotNamer::screenWords(const QString& text, const QStringList& appTokens) {
    return screenWords(text, appTokens, CaptureContext{});
}

QStringList ScreenshotNamer::screenWords(const QString& text, const QStringList& appTokens,
                                         const CaptureContext& context, bool titleShown) {
    const QSet<QString> appTokenSet(appTokens.cbegin(), appTokens.cend());
    const auto excluded = [&](const QString& word) {
        return appTokenSet.contains(word) || isMachineWord(word, context.machineNames);
    };
    const QStringList textTokens = tokens(
        TerminalText::withoutFileModes(TerminalText::withoutPrompts(text, context.machineNames)));
    QStringList candidates;
    // A title word counts only where the picture shows it: a region capture may not.
    const QSet<QString> onPicture(textTokens.cbegin(), textTokens.cend());
    for (const QString& word : titleWords(context, excluded))
        if (titleShown || onPicture.contains(word)) candidates.append(word);
    candidates.append(textTokens);
    return pickedWords(candidates, kScreenWordsKept, excluded);
}

bool ScreenshotNamer::isMachineWord(const QString& token, const QStringList& machineNames) {
    QStringList names;
    for (const QString& name : machineNames) names.append(tokens(name));
    for (const QString& name : names) {
        if (token == name) return true;
        if (name.size() < 2 || !token.startsWith(name)) continue;
        // A prompt read as one word: the login, a misread "@", the host, a misread ":~$".
        const QString rest = token.mid(name.size());
        for (const QString& other : names) {
            for (qsizetype skip = 0; skip <= 1; ++skip) {
                if (rest.mid(skip).startsWith(other) && rest.size() - skip - other.size() <= 2)
                    return true;
            }
        }
    }
    return false;
}

QString ScreenshotNamer::suggestFilename(TextRecognizer* recognizer, const QUrl& fileUrl,
                                         const QString& appName, const CaptureContext& context) {
    const QStringList appTokens = applicationTokens(appName);
    const QSet<QString> appTokenSet(appTokens.cbegin(), appTokens.cend());
    const QStringList title = titleWords(context, [&](const QString& word) {
        return appTokenSet.contains(word) || isMachineWord(word, context.machineNames);
    });
    const QStringList leadingTitle = title.mid(0, kScreenWordsKept);
    // A full-screen capture holds the front window, title bar and all, however faint the
    // title reads there. Known from the picture's size, which a file still being written may
    // not have yet: asked again until it does.
    std::optional<bool> shown;
    const auto titleShown = [&] {
        if (shown || title.isEmpty() || !fileUrl.isLocalFile()) return shown.value_or(false);
        const QSize size = QImageReader(fileUrl.toLocalFile()).size();
        if (size.isValid()) shown = ReadingOrder::showsFrontWindow(size, context);
        return shown.value_or(false);
    };
    // The name takes the first few screen words: once the lines read so far hold them, the
    // lines below can change nothing (the text of the lines read is a prefix of the page's),
    // unless a title word found further down would still go before them.
    const TextRecognizer::Enough decided = [&](const QString& textSoFar) {
        const bool shownTitle = titleShown();
        if (screenWords(textSoFar, appTokens, context, shownTitle).size() != kScreenWordsKept)
            return false;
        if (leadingTitle.isEmpty() || shownTitle) return true;
        const QStringList seen = tokens(textSoFar);
        const QSet<QString> seenSet(seen.cbegin(), seen.cend());
        for (const QString& word : leadingTitle)
            if (!seenSet.contains(word)) return false;
        return true;
    };
    const QString text =
        recognizer ? recognizer->recognizedText(fileUrl, decided, context) : QString();

    QStringList parts;
    if (!appTokens.isEmpty()) parts.append(appTokens.first());
    parts.append(screenWords(text, appTokens, context, titleShown()));

    const QString joined = parts.join(kSeparator);
    const QString fallback = fallbackName(appName, fileUrl);
    const QString candidate =
        joined.isEmpty() ? fallback : joined + QLatin1Char('.') + FileUrl::pathExtension(fileUrl);
    return FileName::sanitize(candidate, fallback);
}

QString ScreenshotNamer::fallbackName(const QString& appName, const QUrl& fileUrl) {
    const QString timestamp = host::pebbloraTimestamp(host::now());
    const QString extension = FileUrl::pathExtension(fileUrl);
    QString words = applicationTokens(appName).mid(0, kApplicationTokensKept).join(kSeparator);
    if (words.isEmpty()) words = QStringLiteral("screenshot");
    const QString name =
        words + QStringLiteral("-screen-") + timestamp + QLatin1Char('.') + extension;
    const QString second =
        QStringLiteral("screenshot-screen-") + timestamp + QLatin1Char('.') + extension;
    return FileName::sanitize(name, second);
}

QString ScreenshotNamer::sanitize(const QString& proposed, const QString& fallback) {
    return FileName::sanitize(proposed, fallback);
}

QString ScreenshotNamer::splitCamelCase(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 4);
    bool previousLower = false;
    forEachCharacter(text, [&](QStringView c) {
        if (previousLower && isUpperCase(c)) result += QLatin1Char(' ');
        result += c;
        previousLower = isLowerCase(c);
    });
    return result;
}

qsizetype ScreenshotNamer::characterCount(const QString& text) {
    qsizetype count = 0;
    forEachCharacter(text, [&](QStringView) { ++count; });
    return count;
}

QStringList ScreenshotNamer::tokens(const QString& text) {
    const QString prepared = TextFolding::folded(splitCamelCase(text));
    QStringList result;
    QString run;
    forEachCharacter(prepared, [&](QStringView c) {
        if (isLetterOrNumber(c)) {
            run += c;
        } else if (!run.isEmpty()) {
            result.append(std::exchange(run, QString()));
        }
    });
    if (!run.isEmpty()) result.append(run);
    return result;
}

QStringList ScreenshotNamer::meaningfulTokens(const QStringList& tokens) {
    QStringList result;
    QSet<QString> seen;
    for (const QString& token : tokens) {
        if (characterCount(token) < kShortestToken || stopWords().contains(token) ||
            linuxStopWords().contains(token) || seen.contains(token))
            continue;
        seen.insert(token);
        result.append(token);
    }
    return result;
}

QStringList ScreenshotNamer::applicationTokens(const QString& appName) {
    const QStringList meaningful = meaningfulTokens(tokens(appName));
    const auto alias = applicationAliases().constFind(meaningful.join(kSeparator));
    if (alias != applicationAliases().cend()) return {*alias};
    if (meaningful.size() < 3) return meaningful;
    return meaningful.mid(0, kApplicationTokensKept);
}
