// The one test main: a fresh temporary home per test process, the log redirected into it,
// and a QApplication on the offscreen platform (the e2e tests use the real X server).

#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pebblora-test-XXXXXX"));
    if (!home.isValid()) return 1;
    for (const auto& [name, value] : testing_support::prepareHome(home.path()))
        qputenv(name.constData(), value);
    if (qEnvironmentVariableIsEmpty("PEBBLORA_E2E")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::redirectLog(home.path() + QStringLiteral("/Pebblora.log"));

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
