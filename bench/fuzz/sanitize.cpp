// sanitize() on any proposed name: it never crashes, and with a clean fallback its result is
// a usable file name (no separator, no control character, no blank around the extension).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "core/FileName.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first half as UTF-8, the whole as UTF-16 too, so that lone surrogates come along.
    const QString proposed = QString::fromUtf8(bytes);
    const QString wide =
        QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / sizeof(QChar)));

    for (const QString& name : {proposed, wide}) {
        const QString cleaned = FileName::sanitize(name, QStringLiteral("fallback.png"));
        check(!cleaned.isEmpty());
        check(!cleaned.contains(QLatin1Char('/')));
        for (const QChar c : cleaned) check(c.category() != QChar::Other_Control);
        const qsizetype dot = cleaned.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0) {
            const QString extension = cleaned.mid(dot + 1);
            check(extension == extension.trimmed());
            check(extension == extension.toLower());
        }
        // Any fallback, clean or not: only no crash is asked.
        FileName::sanitize(name, name);
        FileName::sanitize(QString(), name);
    }
    return 0;
}
