#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QtGlobal>

// What the watcher's benchmark programs share: the subjects they compare, folders to watch,
// pictures to drop and the clocks and counters they read.
namespace bench {

using Clock = std::chrono::steady_clock;

enum class Subject {
    watcher,           // the screenshot watcher as the application runs it
    watcherFullScans,  // the same, trusting no events, as on NFS, SMB or FUSE
    floor,             // inotify and one plain listing per event: no timer, no date rules
};
const char* title(Subject subject);

// Starts the subject on the folder, reporting new files on the GUI thread; the returned object
// stops it when destroyed.
std::shared_ptr<void> startSubject(Subject subject, const QString& folder,
                                   std::function<void(QUrl)> onNew);

// Runs the event loop for the duration.
void runFor(std::chrono::milliseconds duration);
// Runs the event loop until `done` or the deadline; false at the deadline.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline);

// Adds `count` entries: half of them pictures dated an hour ago, half other files.
void fillFolder(const QString& folder, int count);

// A whole PNG of about 50 KB: the watcher reads its ends before reporting it.
QByteArray wholePng();

// A temporary folder for a benchmark's folders, with the log written inside it.
class BenchFolder final {
public:
    BenchFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

double percentile(std::vector<double> values, double p);

double processCpuSeconds();
double threadCpuSeconds();
// Voluntary context switches so far of the watchers' threads in this process: how often they
// were woken.
quint64 watcherWakeUps();

}  // namespace bench
