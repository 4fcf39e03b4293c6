// The one test main: a QApplication on the offscreen platform (the e2e tests use the real X
// server) and a fresh temporary home for every test, the log redirected into it, so that a
// test binary run as a whole behaves as each test run alone.

#include <clocale>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "support/TestSupport.h"

namespace {

// HOME, the XDG folders and the log pointed at a new folder for the test about to run.
bool enterNewHome(std::unique_ptr<QTemporaryDir>& home) {
    home =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pebblora-test-XXXXXX"));
    if (!home->isValid()) return false;
    for (const auto& [name, value] : testing_support::prepareHome(home->path()))
        qputenv(name.constData(), value);
    testing_support::redirectLog(home->path() + QStringLiteral("/Pebblora.log"));
    return true;
}

class FreshHomePerTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        if (!enterNewHome(m_home)) ADD_FAILURE() << "no temporary home for " << test.name();
    }
    // Gone with its test, so that nothing a test left can reach the next one.
    void OnTestEnd(const ::testing::TestInfo&) override { m_home.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    // The application starts in a home of its own, kept to the end; each test gets a new one.
    std::unique_ptr<QTemporaryDir> home;
    if (!enterNewHome(home)) return 1;
    if (qEnvironmentVariableIsEmpty("PEBBLORA_E2E")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    return RUN_ALL_TESTS();
}
