#pragma once

#include <QString>
#include <QtGlobal>

// The rules for the file names the application gives: how a name splits, how it is cleaned
// and how a taken one is numbered.
namespace FileName {

struct Parts {
    QString base;
    QString extension;  // without the dot; empty when there is none
};

// The last path component split at its last dot; a leading or trailing dot is no extension.
Parts split(const QString& path);

// The name for the `n`th file that wants `name`: "report.png", "report-2.png",
// "report-3.png"; "notes", "notes-2". Below 2, the name itself.
QString numbered(const QString& name, qint64 n);

// The one rule that cleans every file name the application gives, typed names included:
// case and diacritics folded, every run of what is not a letter, mark or number turned into
// one hyphen, at most 8 pieces and 58 characters, the extension lower-cased (the fallback's
// when the name has none). A name that cleans to nothing takes the fallback's base name.
QString sanitize(const QString& proposed, const QString& fallback);

}  // namespace FileName
