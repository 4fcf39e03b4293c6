#include "naming/DesktopChrome.h"

#include <QStringList>

#include "naming/ScreenshotNamer.h"

bool DesktopChrome::isMenuBar(const QString& line) {
    int menuWords = 0;
    bool anyStopWord = false;
    for (const QString& token : ScreenshotNamer::tokens(line)) {
        if (ScreenshotNamer::characterCount(token) < 3) continue;  // "Go", an icon's glyph
        const bool stopWord = ScreenshotNamer::meaningfulTokens({token}).isEmpty();
        if (!stopWord && !linuxMenuWords().contains(token)) return false;
        anyStopWord = anyStopWord || stopWord;
        ++menuWords;
    }
    // "Terminal Preferences" is a window's title; a menu bar always has File, View or Help.
    return menuWords >= 2 && anyStopWord;
}

const QSet<QString>& DesktopChrome::linuxMenuWords() {
    // Menu titles of GTK, Qt and Xfce programs that are content anywhere but in a menu bar.
    static const QSet<QString> words{
        QStringLiteral("document"),    QStringLiteral("documents"), QStringLiteral("terminal"),
        QStringLiteral("tab"),         QStringLiteral("sort"),      QStringLiteral("history"),
        QStringLiteral("preferences"), QStringLiteral("settings"),  QStringLiteral("format"),
        QStringLiteral("insert"),      QStringLiteral("project"),   QStringLiteral("build"),
        QStringLiteral("run"),         QStringLiteral("debug"),     QStringLiteral("selection"),
        QStringLiteral("navigate"),    QStringLiteral("profiles"),  QStringLiteral("go"),
        QStringLiteral("applications")};
    return words;
}
