#include "folder/ScreenshotToolNames.h"

#include <optional>
#include <utility>

#include <QFile>

#include "host/ScreenshotToolFolders.h"
#include "host/ScreenshotTools.h"

namespace {

const QString kTimestamp = QStringLiteral(R"(\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2})");
const QString kExtension = QStringLiteral(R"(\.[A-Za-z0-9]+)");

// A printf format of GNOME's catalogues as a pattern: its first string is the timestamp, a
// later one the extension, a number the counter of a taken name. Empty when the format has no
// place for the timestamp, or could climb out of the folder.
QString formatPattern(const QString& format) {
    if (format.contains(QLatin1Char('/'))) return {};
    QString pattern;
    QString literal;
    int strings = 0;
    bool endsWithExtension = false;
    const auto flush = [&] {
        pattern += QRegularExpression::escape(literal);
        literal.clear();
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 == format.size()) {
            literal += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < format.size() && (format.at(j).isDigit() || format.at(j) == QLatin1Char('$')))
            ++j;  // a translation may number its arguments: %1$s
        if (j == format.size()) return {};
        const QChar conversion = format.at(j);
        if (conversion == QLatin1Char('%')) {
            literal += c;
        } else if (conversion == QLatin1Char('s')) {
            // The format writes the dot before the extension itself.
            const bool extension = strings > 0 && literal.endsWith(QLatin1Char('.'));
            if (extension) literal.chop(1);
            flush();
            pattern += extension ? kExtension : kTimestamp;
            endsWithExtension = extension && j + 1 == format.size();
            ++strings;
        } else if (conversion == QLatin1Char('d')) {
            flush();
            pattern += QStringLiteral(R"(\d+)");
        } else {
            return {};
        }
        i = j;
    }
    flush();
    if (strings == 0) return {};
    // GNOME Shell's form names no extension and counts a taken name with "-1".
    return endsWithExtension ? pattern : pattern + QStringLiteral(R"((?:-\d+)?)") + kExtension;
}

// The tools' texts of that form, each in English and in the user's language.
QStringList withTranslations(host::NameForm form) {
    QStringList all;
    const auto add = [&all](const QString& text) {
        if (!all.contains(text)) all.append(text);
    };
    for (const host::ScreenshotTool& tool : host::kScreenshotTools) {
        if (tool.nameForm != form) continue;
        for (const char* text : tool.nameTexts) {
            if (!text) continue;
            add(QString::fromUtf8(text));
            add(host::toolTranslation(tool.catalogue, text));
        }
    }
    return all;
}

}  // namespace

ScreenshotToolNames::ScreenshotToolNames(const QStringList& catalogueFormats,
                                         const QStringList& catalogueWords) {
    QStringList alternatives;
    for (const QString& form : catalogueFormats)
        if (const QString p = formatPattern(form); !p.isEmpty()) alternatives.append(p);
    QStringList words;
    for (const QString& word : catalogueWords)
        if (!word.isEmpty() && !word.contains(QLatin1Char('/')))
            words.append(QRegularExpression::escape(word));
    for (const host::ScreenshotTool& tool : host::kScreenshotTools) {
        if (tool.nameForm == host::NameForm::fixed)
            alternatives.append(QString::fromLatin1(tool.namePattern) + kExtension);
        else if (tool.nameForm == host::NameForm::catalogueWords && !words.isEmpty())
            alternatives.append(
                QString::fromLatin1(tool.namePattern).arg(words.join(QLatin1Char('|'))) +
                kExtension);
    }
    // Case folded: GNOME Shell has written both "Screenshot from" and "Screenshot From".
    m_pattern =
        QRegularExpression(QStringLiteral("^(?:") + alternatives.join(QStringLiteral(")$|^(?:")) +
                               QStringLiteral(")$"),
                           QRegularExpression::CaseInsensitiveOption);
    m_pattern.optimize();
}

ScreenshotToolNames::Forms ScreenshotToolNames::userLanguageForms() {
    return {withTranslations(host::NameForm::catalogueFormats),
            withTranslations(host::NameForm::catalogueWords)};
}

ScreenshotToolNames ScreenshotToolNames::forUserLanguage() {
    const Forms forms = userLanguageForms();
    return ScreenshotToolNames(forms.formats, forms.words);
}

const ScreenshotToolNames& ScreenshotToolNames::keptForThisThread() {
    // Never handed to another thread, so no two threads share a compiled pattern.
    thread_local std::optional<std::pair<Forms, ScreenshotToolNames>> kept;
    const Forms forms = userLanguageForms();
    if (!kept || kept->first != forms)
        kept.emplace(forms, ScreenshotToolNames(forms.formats, forms.words));
    return kept->second;
}

bool ScreenshotToolNames::matches(const QString& fileName) const {
    return m_pattern.match(fileName).hasMatch();
}

bool ScreenshotToolNames::matches(std::string_view fileName) const {
    const QByteArray raw =
        QByteArray::fromRawData(fileName.data(), static_cast<qsizetype>(fileName.size()));
    return matches(QFile::decodeName(raw));
}
