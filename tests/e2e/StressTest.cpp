// A hundred screenshots with the same text dropped within two seconds: nothing lost or
// damaged, every name its own, the tray never above three rows, memory back down, no crash.

#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include "RunningApp.h"
#include "Screenshots.h"
#include "X11Display.h"
#include "support/TestSupport.h"
#include "tray/TrayController.h"

using e2e::pictures;
using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// A field of /proc/<pid>/status in kB ("VmRSS", "VmHWM"); -1 when unreadable.
qint64 statusKilobytes(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field) && line.at(qstrlen(field)) == ':')
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// User and system CPU time of the process, in clock ticks.
qint64 cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which may hold blanks: state is the third field.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

// Runs the event loop until the process has used no CPU to speak of for `quiet`.
bool waitUntilIdle(qint64 pid, std::chrono::milliseconds quiet, std::chrono::seconds deadline) {
    QElapsedTimer total;
    total.start();
    qint64 last = cpuTicks(pid);
    QElapsedTimer still;
    still.start();
    while (total.elapsed() < std::chrono::milliseconds(deadline).count()) {
        processEventsFor(200ms);
        const qint64 now = cpuTicks(pid);
        if (now < 0) return false;
        if (now - last > 2) still.restart();  // more than 20 ms of CPU in 200 ms
        last = now;
        if (still.elapsed() >= quiet.count()) return true;
    }
    return false;
}

using Stress = e2e::RunningAppTest;

}  // namespace

TEST_F(Stress, AHundredScreenshotsWithinTwoSeconds) {
    ASSERT_TRUE(launch());
    const qint64 pid = app->process().processId();
    const QByteArray png =
        e2e::pngFile(e2e::renderScreenshot({QStringLiteral("Quarterly Revenue Report")}));
    const auto drop = [&](const QString& name) {
        ASSERT_TRUE(e2e::dropScreenshot(folder, name, png));
    };

    // Idle once warm: a few screenshots named, every naming thread's recognizer loaded.
    for (int i = 0; i < 4; ++i) drop(QStringLiteral("Warm-up %1.png").arg(i));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList now = pictures(folder);
            return now.size() == 4 && !now.join(QLatin1Char(' ')).contains(QStringLiteral("Warm"));
        },
        30s));
    ASSERT_TRUE(waitUntilIdle(pid, 2s, 30s));
    const qint64 idle = statusKilobytes(pid, "VmRSS");
    ASSERT_GT(idle, 0);

    e2e::X11Display x;
    ASSERT_TRUE(x.c);
    int tallest = 0;
    const auto watchTray = [&] {
        if (const auto panel = x.findMappedWindow("Pebblora", "_NET_WM_WINDOW_TYPE_UTILITY"))
            tallest = std::max(tallest, panel->geometry.height());
    };
    const QStringList dropped = [] {
        QStringList names;
        for (int i = 0; i < 100; ++i)
            names << QStringLiteral("Screenshot %1.png").arg(i, 3, 10, QLatin1Char('0'));
        return names;
    }();
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < dropped.size(); ++i) {
        drop(dropped.at(i));
        // Spread over just under two seconds, looking at the tray on the way.
        if (i % 5 == 4) watchTray();
        while (burst.elapsed() < (i + 1) * 18) processEventsFor(1ms);
    }
    // How fast the burst went is printed below, not asserted: bench/stress_intake.sh measures.
    const qint64 dropping = burst.elapsed();

    // Every file leaves its dropped name; then the naming tasks run out.
    const bool taken = waitUntil(
        [&] {
            watchTray();
            const QStringList now = pictures(folder);
            if (now.size() != dropped.size() + 4) return false;
            for (const QString& name : now)
                if (name.startsWith(QStringLiteral("Screenshot "))) return false;
            return true;
        },
        90s);
    EXPECT_TRUE(taken) << pictures(folder).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(waitUntilIdle(pid, 2s, 120s));
    const qint64 settled = burst.elapsed();
    const qint64 peak = statusKilobytes(pid, "VmHWM");
    // A minute is the measure a user would take; ten seconds keep the test short, and
    // what is still held then is what a leak would hold.
    processEventsFor(10s);
    const qint64 after = statusKilobytes(pid, "VmRSS");
    std::printf(
        "stress: rss idle %lld kB, peak %lld kB, after %lld kB; dropped in %lld ms, "
        "settled after %lld ms\n",
        static_cast<long long>(idle), static_cast<long long>(peak), static_cast<long long>(after),
        static_cast<long long>(dropping), static_cast<long long>(settled));

    ASSERT_TRUE(app->isRunning()) << "no crash";
    const QStringList final = pictures(folder);
    EXPECT_EQ(final.size(), dropped.size() + 4) << "nothing lost, nothing overwritten";
    EXPECT_EQ(QSet<QString>(final.begin(), final.end()).size(), final.size());
    const QRegularExpression named(QStringLiteral(
        "^(quarterly-revenue-report|[a-z0-9-]+-screen-\\d{8}-\\d{6})(-\\d+)?\\.png$"));
    for (const QString& name : final) {
        EXPECT_TRUE(named.match(name).hasMatch()) << name.toStdString();
        EXPECT_EQ(readFile(folder + QLatin1Char('/') + name), png)
            << name.toStdString() << " is intact";
    }
    EXPECT_LE(tallest, TrayController::panelHeight(TrayController::kMaximumRows));
    EXPECT_GT(tallest, 0) << "the tray was seen";
    // Generous: a hundred decoded pictures kept would hold some 450 MB.
    EXPECT_LT(after - idle, 150 * 1024) << "idle " << idle << " kB, after " << after << " kB";
}
