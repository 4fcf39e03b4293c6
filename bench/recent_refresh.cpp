// One refresh of the recent screenshots window with ten 5K screenshots on disk: the time the
// GUI thread spends in the refresh, the time until every card shows its thumbnail, and the
// longest the GUI thread went without turning its event loop meanwhile. Run by hand:
//   bench_recent_refresh [rounds=3]
// "cold": the files out of the page cache and a new window (nothing decoded yet);
// "new window": the files in the page cache, nothing decoded yet;
// "warm": the same window again, its thumbnails kept.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include "app/PebbloraApp.h"
#include "host/Preferences.h"
#include "naming/TextRecognizer.h"
#include "recent/RecentScreenshotRow.h"
#include "recent/RecentScreenshotsView.h"
#include "recent/RecentScreenshotsWindow.h"
#include "style/RoundedImageView.h"

namespace {

constexpr int kShotCount = 10;
const QSize kShotSize(5120, 2880);

class NoText final : public TextRecognizer {
public:
    QString recognizedText(const QUrl&) override { return {}; }
};

// A screenshot-like picture: panels, text, a gradient, so it compresses like a real one.
void writeShot(const QString& path, int index) {
    QImage image(kShotSize, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, kShotSize.width(), kShotSize.height());
    gradient.setColorAt(0, QColor(230, 236, 244));
    gradient.setColorAt(1, QColor(200 - index * 8, 215, 235));
    p.fillRect(image.rect(), gradient);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    p.setFont(font);
    for (int panel = 0; panel < 6; ++panel) {
        const QRect r(160 + (panel % 3) * 1620, 200 + (panel / 3) * 1300, 1500, 1200);
        p.fillRect(r, Qt::white);
        p.fillRect(r.adjusted(0, 0, 0, -1120), QColor(40 + panel * 30, 90, 200 - index * 10));
        p.setPen(QColor(30, 30, 30));
        for (int line = 0; line < 20; ++line)
            p.drawText(r.left() + 40, r.top() + 150 + line * 52,
                       QStringLiteral("Shot %1 panel %2 line %3: quarterly figures %4")
                           .arg(index)
                           .arg(panel)
                           .arg(line)
                           .arg(index * 1000 + panel * 100 + line));
    }
    p.end();
    image.save(path, "PNG");
}

void evictFromPageCache(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + name).constData(),
                              O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

struct Figures {
    double refreshMs = 0;     // inside refreshRecentWindow()/showRecentScreenshots()
    double thumbnailsMs = 0;  // until every card shows a thumbnail
    double longestStallMs = 0;
};

bool allThumbnailsShown(PebbloraApp& app) {
    auto* view = qobject_cast<RecentScreenshotsView*>(app.recentWindow()->contentView());
    if (!view || view->rows().size() != kShotCount) return false;
    for (RecentScreenshotRow* row : view->rows())
        if (row->thumbnailView()->image().isNull()) return false;
    return true;
}

// Runs `refresh` on the GUI thread and turns the event loop until the thumbnails are in,
// timing the gaps between the loop's turns.
Figures measure(PebbloraApp& app, const std::function<void()>& refresh) {
    Figures figures;
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        figures.longestStallMs = std::max(figures.longestStallMs, (now - lastTurn) / 1e6);
        lastTurn = now;
    });
    clock.start();
    ticker.start();
    QTimer::singleShot(0, [&] {
        const qint64 before = clock.nsecsElapsed();
        figures.longestStallMs = std::max(figures.longestStallMs, (before - lastTurn) / 1e6);
        refresh();
        const qint64 after = clock.nsecsElapsed();
        figures.refreshMs = (after - before) / 1e6;
        figures.longestStallMs = std::max(figures.longestStallMs, (after - before) / 1e6);
        lastTurn = after;
    });
    while (!(figures.refreshMs > 0 && allThumbnailsShown(app)))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    figures.thumbnailsMs = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    return figures;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void print(const char* what, const Figures& f) {
    std::printf(
        "%-11s refresh %7.1f ms   thumbnails in %7.1f ms   longest GUI stall %6.1f ms   "
        "peak RSS %6.1f MB\n",
        what, f.refreshMs, f.thumbnailsMs, f.longestStallMs, peakMegabytes());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    const QString folder = home.path() + QStringLiteral("/Shots");
    QDir().mkpath(folder);
    std::printf("writing %d screenshots of %dx%d...\n", kShotCount, kShotSize.width(),
                kShotSize.height());
    qint64 bytes = 0;
    for (int i = 0; i < kShotCount; ++i) {
        const QString path =
            folder + QStringLiteral("/shot-%1.png").arg(i, 2, 10, QLatin1Char('0'));
        writeShot(path, i);
        bytes += QFileInfo(path).size();
    }
    std::printf("%.1f MB on disk, %d worker threads\n", bytes / 1e6,
                QThreadPool::globalInstance()->maxThreadCount());
    if (!host::Preferences::open(QStringLiteral("com.apple.screencapture"))
             ->setString(QStringLiteral("location"), folder)) {
        std::fprintf(stderr, "cannot store the screenshot location\n");
        return 1;
    }

    for (int round = 0; round < rounds; ++round) {
        auto app = std::make_unique<PebbloraApp>(std::make_shared<NoText>());
        evictFromPageCache(folder);
        print("cold", measure(*app, [&] { app->showRecentScreenshots(); }));
        print("warm", measure(*app, [&] { app->refreshRecentWindow(); }));
        app = std::make_unique<PebbloraApp>(std::make_shared<NoText>());
        print("new window", measure(*app, [&] { app->showRecentScreenshots(); }));
        print("warm", measure(*app, [&] { app->refreshRecentWindow(); }));
    }
    // What decoding every picture at full size on the GUI thread would cost.
    {
        evictFromPageCache(folder);
        QElapsedTimer clock;
        clock.start();
        qint64 pixels = 0;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            pixels += QImage(folder + QLatin1Char('/') + name)
                          .scaled(128, 96, Qt::KeepAspectRatio)
                          .sizeInBytes();
        std::printf("reference: ten full decodes on one thread, cold: %.1f ms (%lld bytes)\n",
                    clock.nsecsElapsed() / 1e6, static_cast<long long>(pixels));
    }

    return 0;
}
