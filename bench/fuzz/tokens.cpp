// The token rules on any text: no crash, and every token is a non-empty run of letters and
// numbers with no blank or hyphen in it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "naming/ScreenshotNamer.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkTokens(const QStringList& tokens) {
    for (const QString& token : tokens) {
        check(!token.isEmpty());
        check(!token.contains(QLatin1Char(' ')));
        check(!token.contains(QLatin1Char('-')));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList tokens = ScreenshotNamer::tokens(text);
    checkTokens(tokens);
    const QStringList meaningful = ScreenshotNamer::meaningfulTokens(tokens);
    checkTokens(meaningful);
    check(meaningful.size() <= tokens.size());
    for (const QString& token : meaningful) check(ScreenshotNamer::characterCount(token) >= 3);
    const QStringList application = ScreenshotNamer::applicationTokens(text);
    check(application.size() <= 2);
    ScreenshotNamer::splitCamelCase(text);
    ScreenshotNamer::fallbackName(text, QUrl::fromLocalFile(QStringLiteral("/x/shot.png")));
    return 0;
}
