// The one test main: a fresh temporary home per test process, the log redirected into it,
// and a QApplication on the offscreen platform (the e2e tests use the real X server).

#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "host/PebbloraLog.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pebblora-test-XXXXXX"));
    if (!home.isValid()) return 1;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char* sub : {"/.config", "/.local/share", "/.cache", "/runtime", "/Desktop"})
        QDir().mkpath(home.path() + QString::fromLatin1(sub));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    if (qEnvironmentVariableIsEmpty("PEBBLORA_E2E")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PebbloraLog::setPathForTesting(home.path() + QStringLiteral("/Pebblora.log"));

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
