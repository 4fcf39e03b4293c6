#pragma once

#include <QSet>
#include <QString>

// The parts of a Linux desktop that show on every screenshot and say nothing of it.
class DesktopChrome final {
public:
    // A line of menu titles ("File Edit Search View Document Help"): every word of three
    // characters or more is a stop word or a menu title, two or more, one a stop word.
    static bool isMenuBar(const QString& line);

    // Menu titles of Linux programs that are not stop words, folded.
    static const QSet<QString>& linuxMenuWords();
};
