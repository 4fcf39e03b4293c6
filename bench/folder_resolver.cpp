// What resolving the screenshot folders costs now that, with nothing stored, it reads the
// screenshot tools' settings files and the user dirs and checks each folder is the user's own:
// at launch, on every change of those files, and for the one folder shown (reveal, status,
// reopen, the recent window). Run by hand: bench_folder_resolver

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "folder/ScreenshotFolderResolver.h"
#include "folder/ScreenshotToolNames.h"
#include "host/PebbloraLog.h"

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// A home where every candidate is there but only the last one's folder exists, so each call
// reads all three settings files and the user dirs.
void worstCaseHome(const QString& home) {
    const QByteArray h = QFile::encodeName(home);
    write(home + QStringLiteral("/.config/flameshot/flameshot.ini"),
          "[General]\ncontrastOpacity=188\nsavePath=" + h + "/gone-1\nsavePathFixed=true\n");
    write(home + QStringLiteral("/.config/spectaclerc"),
          "[General]\nlaunchAction=2\n\n[Save]\ndefaultSaveLocation=file://" + h +
              "/gone-2/\nlastSaveLocation=file://" + h + "/gone-2/Screenshot_1.png\n");
    write(home + QStringLiteral("/.config/xfce4/xfce4-screenshooter"),
          "app=none\nlast_user=\nlast_extension=png\nscreenshot_dir=file://" + h + "/gone-3\n");
    write(home + QStringLiteral("/.config/user-dirs.dirs"),
          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    QDir().mkpath(home + QStringLiteral("/Pictures/Screenshots"));
}

void BM_ResolveWithNothingPresent(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenshotFolderResolver::resolveScreenshotFolder());
}
BENCHMARK(BM_ResolveWithNothingPresent)->Unit(benchmark::kMicrosecond);

void BM_ResolveReadingEverySettingsFile(benchmark::State& state) {
    QTemporaryDir home;
    worstCaseHome(home.path());
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenshotFolderResolver::resolveScreenshotFolder());
}
BENCHMARK(BM_ResolveReadingEverySettingsFile)->Unit(benchmark::kMicrosecond);

// The name rule of the Pictures folder, built per watcher and per listing of Pictures.
void BM_ToolNamesForTheUsersLanguage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ScreenshotToolNames::forUserLanguage());
}
BENCHMARK(BM_ToolNamesForTheUsersLanguage)->Unit(benchmark::kMicrosecond);

void BM_ToolNameMatch(benchmark::State& state) {
    const ScreenshotToolNames names = ScreenshotToolNames::forUserLanguage();
    const QString photo = QStringLiteral("IMG_20261218_211626.jpg");
    const QString shot = QStringLiteral("Screenshot from 2026-12-18 21-16-26.png");
    for (auto _ : state) {
        benchmark::DoNotOptimize(names.matches(photo));
        benchmark::DoNotOptimize(names.matches(shot));
    }
}
BENCHMARK(BM_ToolNameMatch)->Unit(benchmark::kNanosecond);

// Finding the rule kept for this thread, as each listing of Pictures does once.
void BM_ToolNamesKeptForThisThread(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(&ScreenshotToolNames::keptForThisThread());
}
BENCHMARK(BM_ToolNamesKeptForThisThread)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    host::PebbloraLog::setPathForTesting(QDir::tempPath() +
                                         QStringLiteral("/bench-folder-resolver.log"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
