#include "support/TestRun.h"

#include <clocale>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "support/TestSupport.h"

namespace testing_support {
namespace {

// HOME, the XDG folders and the log pointed at a new folder for the test about to run.
bool enterNewHome(std::unique_ptr<QTemporaryDir>& home) {
    home =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pebblora-test-XXXXXX"));
    if (!home->isValid()) return false;
    for (const auto& [name, value] : prepareHome(home->path())) qputenv(name.constData(), value);
    redirectLog(home->path() + QStringLiteral("/Pebblora.log"));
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

// The application's own home, from before the first test to the end of the run.
std::unique_ptr<QTemporaryDir>& runHome() {
    static std::unique_ptr<QTemporaryDir> home;
    return home;
}

}  // namespace

bool beginTestRun(int& argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!enterNewHome(runHome())) return false;
    if (qEnvironmentVariableIsEmpty("PEBBLORA_E2E")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

int runAllTestsInFreshHomes() {
    std::setlocale(LC_NUMERIC, "C");
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    return RUN_ALL_TESTS();
}

}  // namespace testing_support
