#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QSocketNotifier;
class QThread;

namespace host {

struct DesktopEntry {
    QString id;                     // desktop-file id: "org.gnome.Nautilus", "google-chrome"
    QString name;                   // Name, localized for the current locale
    bool terminalEmulator = false;  // in the TerminalEmulator category
};

// Finds the installed application whose desktop file belongs to a window's WM_CLASS
// (instance and class) or, failing that, to its executable's name. The index of desktop
// files is built on a thread of its own, at construction and again whenever the
// applications folders change; a lookup only reads the index.
class DesktopEntries final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopEntries)
public:
    explicit DesktopEntries(QObject* parent = nullptr);
    ~DesktopEntries() override;

    // Before the first index is ready, waits for it a bounded time.
    std::optional<DesktopEntry> find(const QString& wmInstance, const QString& wmClass,
                                     const QString& executable = {}) const;

    // The name a program is called by: its own identifier (window class or executable),
    // lower-cased, where the entry's Name holds it as a word ("File Manager PCManFM" -> "pcmanfm",
    // "FeatherPad" -> "featherpad"); else the Name ("Google Chrome").
    static QString applicationName(const DesktopEntry& entry, const QStringList& identifiers);

    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
    static QStringList applicationFolders();

private:
    struct Indexed {
        DesktopEntry entry;
        QString startupWMClass;
    };
    using Index = std::vector<Indexed>;
    // Watches each folder (through `inotify`, -1 for none) before reading it, so that no
    // change made while the index is built goes unseen.
    static Index buildIndex(int inotify);

    void rebuild();
    void builderFinished();
    void publish(std::shared_ptr<const Index> index);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ready;
    std::shared_ptr<const Index> m_index;

    QThread* m_builder = nullptr;
    bool m_rebuildPending = false;
    int m_inotify = -1;
    QSocketNotifier* m_changes = nullptr;
    QTimer m_settle;
};

}  // namespace host
