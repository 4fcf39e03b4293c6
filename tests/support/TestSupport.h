#pragma once

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

#include <QUrl>

#include "host/Preferences.h"

// Readable Qt values in GoogleTest's failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QUrl& u, std::ostream* os) {
    *os << u.toString().toStdString();
}

namespace testing_support {

// Makes the folders of a test home under `root` and returns the variables that point HOME and
// every XDG folder into it, the system data and config folders included, so that nothing the
// machine has installed (desktop entries, settings) reaches a test.
QList<std::pair<QByteArray, QByteArray>> prepareHome(const QString& root);

// The temporary home of the running test (HOME and the XDG folders live inside it).
QString homeDir();
// The log file the running test writes instead of /tmp/Pebblora.log.
QString logPath();
void redirectLog(const QString& path);
QStringList logLines();
// Only the messages of the log, without their timestamps.
QStringList logMessages();
void clearLog();

// HOME and XDG_CONFIG_HOME pointed at a new empty folder (with .config) while it lives.
class ScopedHome final {
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    // "@H" in a text stands for the home folder.
    QString expand(const char* text) const;
    const QString& root() const { return m_root; }

private:
    QString m_root;
    QByteArray m_previousHome;
    QByteArray m_previousConfig;
};

// The screenshot tool's preferences (com.apple.screencapture) in the running test's home.
host::Preferences screenshotPreferences();
// The screenshot folder stored there, as pebblora-defaults or "Change Folder" stores it
// ("location"); false when it was not stored.
[[nodiscard]] bool setScreenshotLocation(const QString& location);
[[nodiscard]] bool removeScreenshotLocation();

// A fresh empty folder inside the temporary home.
QString makeTempDir(const QString& prefix = QStringLiteral("dir"));

bool writeFile(const QString& path, const QByteArray& bytes);
// A message catalogue in GNU gettext's binary form holding these translations, sorted by
// original; the first should be the header ("" -> "Content-Type: ...").
QByteArray messageCatalogue(const std::vector<std::pair<QByteArray, QByteArray>>& sortedEntries);
QByteArray readFile(const QString& path);
bool setModificationTime(const QString& path, const QDateTime& when);

// Calls `openPicture` again and again for `duration` while `link` flips, as fast as it can,
// between `picture` and a FIFO beside it. Returns how many calls stayed stuck opening the FIFO;
// each is let go by a writer, so a faulty opener fails its test instead of hanging it.
int callsStuckOnFifo(const QString& link, const QString& picture,
                     const std::function<void()>& openPicture,
                     std::chrono::milliseconds duration = std::chrono::milliseconds(1000));

// Runs the GUI thread's event loop until the predicate holds or the deadline passes.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds deadline = std::chrono::seconds(5));
// Runs the event loop for the given time (for "nothing else happens" checks).
void processEventsFor(std::chrono::milliseconds duration);

}  // namespace testing_support
