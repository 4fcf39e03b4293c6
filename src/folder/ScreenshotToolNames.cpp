#include "folder/ScreenshotToolNames.h"

#include <optional>
#include <utility>

#include <QFile>

#include "host/ScreenshotToolFolders.h"

namespace {

const QString kTimestamp = QStringLiteral(R"(\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2})");
const QString kExtension = QStringLiteral(R"(\.[A-Za-z0-9]+)");

// A printf format of GNOME's catalogues as a pattern: its first string is the timestamp, a
// later one the extension, a number the counter of a taken name. Empty when the format has no
// place for the timestamp, or could climb out of the folder.
QString gnomePattern(const QString& format) {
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

QStringList withTranslations(const char* domain, std::initializer_list<const char*> texts) {
    QStringList all;
    for (const char* text : texts) {
        all.append(QString::fromUtf8(text));
        const QString translated = host::toolTranslation(domain, text);
        if (!all.contains(translated)) all.append(translated);
    }
    return all;
}

}  // namespace

ScreenshotToolNames::ScreenshotToolNames(const QStringList& gnomeForms,
                                         const QStringList& xfceWords) {
    QStringList alternatives;
    for (const QString& form : gnomeForms)
        if (const QString p = gnomePattern(form); !p.isEmpty()) alternatives.append(p);
    QStringList words;
    for (const QString& word : xfceWords)
        if (!word.isEmpty() && !word.contains(QLatin1Char('/')))
            words.append(QRegularExpression::escape(word));
    if (!words.isEmpty())
        alternatives.append(QStringLiteral(R"((?:%1)_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(?:-\d+)?)")
                                .arg(words.join(QLatin1Char('|'))) +
                            kExtension);
    alternatives.append(QStringLiteral(R"(Screenshot_\d{8}_\d{6}(?:-\d+)?)") + kExtension);
    alternatives.append(QStringLiteral(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}(?:-\d{2})?(?:_\d+)?)") +
                        kExtension);
    alternatives.append(QStringLiteral(R"(\d{4}-\d{2}-\d{2}-\d{6}_\d+x\d+_scrot(?:_\d+)?)") +
                        kExtension);
    // Case folded: GNOME Shell has written both "Screenshot from" and "Screenshot From".
    m_pattern =
        QRegularExpression(QStringLiteral("^(?:") + alternatives.join(QStringLiteral(")$|^(?:")) +
                               QStringLiteral(")$"),
                           QRegularExpression::CaseInsensitiveOption);
    m_pattern.optimize();
}

ScreenshotToolNames::Forms ScreenshotToolNames::userLanguageForms() {
    QStringList gnome =
        withTranslations("gnome-shell", {"Screenshot from %s", "Screenshot From %s"});
    for (const QString& form : withTranslations(
             "gnome-screenshot", {"Screenshot from %s.%s", "Screenshot from %s - %d.%s"}))
        if (!gnome.contains(form)) gnome.append(form);
    return {gnome, withTranslations("xfce4-screenshooter", {"Screenshot"})};
}

ScreenshotToolNames ScreenshotToolNames::forUserLanguage() {
    const Forms forms = userLanguageForms();
    return ScreenshotToolNames(forms.gnome, forms.xfce);
}

const ScreenshotToolNames& ScreenshotToolNames::keptForThisThread() {
    // Never handed to another thread, so no two threads share a compiled pattern.
    thread_local std::optional<std::pair<Forms, ScreenshotToolNames>> kept;
    const Forms forms = userLanguageForms();
    if (!kept || kept->first != forms)
        kept.emplace(forms, ScreenshotToolNames(forms.gnome, forms.xfce));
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
