// Rows that leave by themselves after the tray duration.
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tray/FloatingTrayPanel.h"
#include "tray/TrayFixtures.h"

using namespace std::chrono_literals;
using testing_support::waitUntil;
using widget_testing::writePicture;

TEST_F(Tray, DismissalPerDuration) {
    tray.dismissalDelayFor = [](TrayDuration d) -> std::optional<std::chrono::milliseconds> {
        if (d == TrayDuration::untilDismissed) return std::nullopt;
        return d == TrayDuration::fifteenSeconds ? 150ms : 600ms;
    };
    PebbloraSettings::setTrayDuration(TrayDuration::untilDismissed);
    const QUuid kept = add(QStringLiteral("kept.png"));
    EXPECT_FALSE(tray.hasPendingDismissal(kept));

    PebbloraSettings::setTrayDuration(TrayDuration::sixtySeconds);
    const QUuid slow = add(QStringLiteral("slow.png"));
    PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
    const QUuid fast = add(QStringLiteral("fast.png"));
    // Typing in the row does not hold the countdown back.
    tray.row(fast)->filenameField()->setText(QStringLiteral("typing"));
    EXPECT_TRUE(tray.hasPendingDismissal(fast));

    ASSERT_TRUE(waitUntil([&] { return tray.row(fast) == nullptr; }, 3s));
    EXPECT_NE(tray.row(slow), nullptr);
    // A later change of the setting leaves rows already shown alone.
    PebbloraSettings::setTrayDuration(TrayDuration::untilDismissed);
    ASSERT_TRUE(waitUntil([&] { return tray.row(slow) == nullptr; }, 3s));
    EXPECT_EQ(tray.rowOrder(), QList<QUuid>{kept});
    EXPECT_EQ(tray.panel()->height(), 88);
    EXPECT_FALSE(tray.hasPendingDismissal(fast));
}

TEST_F(Tray, ATrimmedRowsLateDismissalChangesNothing) {
    tray.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
        return 300ms;
    };
    PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
    const QUuid oldest = add(QStringLiteral("a.png"));
    tray.dismissalDelayFor = [](TrayDuration) -> std::optional<std::chrono::milliseconds> {
        return std::nullopt;
    };
    const QUuid b = add(QStringLiteral("b.png"));
    const QUuid c = add(QStringLiteral("c.png"));
    const QUuid d = add(QStringLiteral("d.png"));
    EXPECT_EQ(tray.row(oldest), nullptr);
    EXPECT_TRUE(tray.hasPendingDismissal(oldest));
    EXPECT_TRUE(waitUntil([&] { return !tray.hasPendingDismissal(oldest); }, 3s));
    EXPECT_EQ(tray.rowOrder(), (QList<QUuid>{d, c, b}));
    EXPECT_EQ(tray.panel()->height(), 244);
}

TEST_F(Tray, ADismissalNeverComesBeforeItsTime) {
    // Rows with delays spread over a second; three to a tray, as a fourth would push one out.
    using Clock = std::chrono::steady_clock;
    struct Timed {
        TrayController* tray;
        QUuid id;
        Clock::time_point added;
        std::chrono::milliseconds delay;
        std::optional<Clock::duration> gone;
    };
    std::vector<std::unique_ptr<TrayController>> trays;
    std::vector<Timed> rows;
    PebbloraSettings::setTrayDuration(TrayDuration::fifteenSeconds);
    for (int i = 0; i < 12; ++i) {
        if (i % 3 == 0) trays.push_back(std::make_unique<TrayController>());
        TrayController* t = trays.back().get();
        const std::chrono::milliseconds delay(700 + 43 * i);
        t->dismissalDelayFor = [delay](TrayDuration) -> std::optional<std::chrono::milliseconds> {
            return delay;
        };
        const QString name = QStringLiteral("timed-%1.png").arg(i);
        const QUrl url = writePicture(folder, name);
        const Clock::time_point added = Clock::now();
        rows.push_back({t, t->addScreenshot(url, name), added, delay, std::nullopt});
    }
    const Clock::time_point until = Clock::now() + 5s;
    while (Clock::now() < until) {
        QCoreApplication::processEvents();
        bool all = true;
        for (Timed& r : rows) {
            if (!r.gone && r.tray->row(r.id) == nullptr) r.gone = Clock::now() - r.added;
            all = all && r.gone;
        }
        if (all) break;
        std::this_thread::sleep_for(1ms);
    }
    for (const Timed& r : rows) {
        ASSERT_TRUE(r.gone) << r.delay.count();
        EXPECT_GE(*r.gone, r.delay)
            << "a row due after " << r.delay.count() << " ms left after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(*r.gone).count();
    }
}
