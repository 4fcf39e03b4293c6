#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QThread>
#include <QUrl>

#include "folder/ScreenshotWatcher.h"
#include "host/Clock.h"
#include "host/DirectoryEvents.h"
#include "support/TestSupport.h"

// The watcher suites' fixture. Every case runs twice: with the folder's events trusted (a scan
// re-reads only what they name) and with every scan listing the whole folder, as on NFS, SMB
// or FUSE.
namespace watcher_testing {

using namespace std::chrono_literals;
namespace ts = testing_support;

inline QSet<QUrl> asSet(const QList<QUrl>& urls) {
    return QSet<QUrl>(urls.begin(), urls.end());
}

// Names the two runs of each case.
inline std::string eventsName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Trusted" : "FullScans";
}

class WatcherTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        host::DirectoryEvents::setDistrustAllForTesting(!GetParam());
        ts::clearLog();
        folder = ts::makeTempDir(QStringLiteral("shots"));
    }

    void TearDown() override {
        watcher.reset();
        host::DirectoryEvents::setDistrustAllForTesting(false);
    }

    QString path(const QString& name, const QString& in = {}) const {
        return (in.isEmpty() ? folder : in) + QLatin1Char('/') + name;
    }
    QUrl url(const QString& name, const QString& in = {}) const {
        return QUrl::fromLocalFile(path(name, in));
    }

    // Saved as screenshot tools do: written under a hidden name, dated, then renamed in.
    void save(const QString& name, std::optional<std::chrono::seconds> age = {},
              const QString& in = {}) {
        const QString temporary = path(QStringLiteral(".incoming-") + name, in);
        ASSERT_TRUE(ts::writeFile(temporary, QByteArrayLiteral("pixels")));
        if (age) {
            ASSERT_TRUE(ts::setModificationTime(temporary, host::now().addSecs(-age->count())));
        }
        ASSERT_TRUE(QFile::rename(temporary, path(name, in)));
    }

    void touch(const QString& name, const QString& in = {}) {
        ASSERT_TRUE(ts::setModificationTime(path(name, in), host::now()));
    }

    void startWatching(const QString& watched = {}, ScreenshotWatcher::NameFilter countsName = {}) {
        watcher = std::make_unique<ScreenshotWatcher>(
            QUrl::fromLocalFile(watched.isEmpty() ? folder : watched),
            [this](QUrl file) {
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    offGuiThread = true;
                reported.append(file);
                if (onReport) onReport();
            },
            std::move(countsName));
        watcher->start();
    }

    bool waitForReports(qsizetype count) {
        return ts::waitUntil([&] { return reported.size() >= count; }, 3s);
    }

    // Past the last re-scan of an event burst, and several timer ticks.
    static void settle() { ts::processEventsFor(450ms); }

    QString folder;
    std::unique_ptr<ScreenshotWatcher> watcher;
    QList<QUrl> reported;
    std::function<void()> onReport;
    bool offGuiThread = false;
};

}  // namespace watcher_testing
