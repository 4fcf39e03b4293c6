// Times what the launch does 0.35 s in on the GUI thread: reading the welcome window's state
// (the thumbnail setting, the login item, the three settings), building the window and
// showing it; then a second "Show Status", which only brings the kept window back.
// Plain main; prints its figures. Usage: bench_welcome_window (any Qt platform; offscreen
// when there is no display).

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "support/BenchSupport.h"
#include "welcome/WelcomeWindow.h"

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QUrl folder = QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Desktop/"));

    std::vector<double> read, build, show, reshow;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer timer;
        timer.start();
        const WelcomeSnapshot snapshot = WelcomeSnapshot::read(folder);
        read.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        WelcomeWindow window(snapshot);
        build.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        window.present();
        QApplication::processEvents();
        show.push_back(timer.nsecsElapsed() / 1e6);
        window.hide();
        timer.restart();
        window.present();
        QApplication::processEvents();
        reshow.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf(
        "platform %s, 30 runs, median ms: read state %.2f, build %.2f, first show %.2f, "
        "show again %.2f\n",
        qPrintable(QGuiApplication::platformName()), bench::median(read), bench::median(build),
        bench::median(show), bench::median(reshow));
    return 0;
}
