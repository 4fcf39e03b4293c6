#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

#include <QUrl>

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

// The temporary home of this test process (HOME and the XDG folders live inside it).
QString homeDir();
// The log file this test process writes instead of /tmp/Pebblora.log.
QString logPath();
QStringList logLines();
// Only the messages of the log, without their timestamps.
QStringList logMessages();
void clearLog();

// A fresh empty folder inside the temporary home.
QString makeTempDir(const QString& prefix = QStringLiteral("dir"));

bool writeFile(const QString& path, const QByteArray& bytes);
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
