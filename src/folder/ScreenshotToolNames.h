#pragma once

#include <string_view>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Whether a file name is one that a desktop screenshot tool gives its captures, so that in a
// shared folder such as Pictures only those count and photos or saved pictures never do.
// The forms are those of the tools' table (host/ScreenshotTools.h), each a stem and then any
// extension; the texts of GNOME's and the Xfce screenshooter's forms also count in their
// translations.
class ScreenshotToolNames final {
public:
    // The tools' forms, with these texts for those that their catalogues translate: printf
    // formats of a whole name ("Screenshot from %s.%s") and words before "_" (Xfce's).
    ScreenshotToolNames(const QStringList& catalogueFormats, const QStringList& catalogueWords);
    // The English forms and their translations for the user's language. Built afresh: one
    // for each thread that matches (a watcher's), as building costs some 0.4 ms.
    static ScreenshotToolNames forUserLanguage();
    // The same rule, kept for the calling thread and built again only when the translations
    // have changed; for use on that thread only.
    static const ScreenshotToolNames& keptForThisThread();

    bool matches(const QString& fileName) const;
    // The raw bytes of a name, as a folder listing gives them.
    bool matches(std::string_view fileName) const;

private:
    struct Forms {
        QStringList formats;
        QStringList words;
        bool operator==(const Forms&) const = default;
    };
    static Forms userLanguageForms();

    QRegularExpression m_pattern;
};
