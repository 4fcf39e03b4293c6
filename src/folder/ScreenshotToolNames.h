#pragma once

#include <string_view>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Whether a file name is one that a desktop screenshot tool gives its captures, so that in a
// shared folder such as Pictures only those count and photos or saved pictures never do.
// The forms, as the tools write them (a stem, then any extension):
//   GNOME Shell, gnome-screenshot  "Screenshot from 2026-12-18 21-16-26" (+ "-1", " - 1")
//   Spectacle                      "Screenshot_20261218_211700" (+ "-1")
//   Xfce screenshooter             "Screenshot_2026-12-18_21-16-48" (+ "-1")
//   Flameshot                      "2026-12-18_21-16", "2026-12-18_21-16-26" (+ "_1")
//   scrot                          "2026-12-18-211659_1920x1080_scrot" (+ "_000")
// The words of GNOME's and the Xfce screenshooter's forms also count in their translations.
class ScreenshotToolNames final {
public:
    // GNOME forms are printf formats of the tools' catalogues ("Screenshot from %s",
    // "Screenshot from %s.%s", "Screenshot from %s - %d.%s"); Xfce words stand before "_".
    ScreenshotToolNames(const QStringList& gnomeForms, const QStringList& xfceWords);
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
        QStringList gnome;
        QStringList xfce;
        bool operator==(const Forms&) const = default;
    };
    static Forms userLanguageForms();

    QRegularExpression m_pattern;
};
