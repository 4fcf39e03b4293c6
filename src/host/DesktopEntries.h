#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace host {

struct DesktopEntry {
    QString id;    // desktop-file id: "org.gnome.Nautilus", "google-chrome"
    QString name;  // Name, localized for the current locale
};

// Finds the installed application whose desktop file belongs to a window's WM_CLASS
// (instance and class) or, failing that, to its executable's name.
class DesktopEntries final {
public:
    DesktopEntries() = default;

    std::optional<DesktopEntry> find(const QString& wmInstance, const QString& wmClass,
                                     const QString& executable = {});

    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
    static QStringList applicationFolders();

private:
    struct Indexed {
        DesktopEntry entry;
        QString startupWMClass;
    };
    void buildIndex();

    std::vector<Indexed> index;
    qint64 indexedAtMs = -1;
};

}  // namespace host
