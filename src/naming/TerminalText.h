#pragma once

#include <QString>
#include <QStringList>

// What a terminal shows beside what it is about: the shell's prompts, and the file modes of a
// long listing.
class TerminalText final {
public:
    // The text without the shell's prompts: a word "login@host:dir$" whose host is this
    // machine's is the prompt, working directory and all; the command after it stays.
    static QString withoutPrompts(const QString& text, const QStringList& machineNames);

    // The text without the file modes of `ls -l` ("drwxr-xr-x", "-rw-r--r--."): a line of a
    // listing is about its file, never about its mode.
    static QString withoutFileModes(const QString& text);
};
