// The test main of the suites that show windows: a QApplication on the offscreen platform (the
// e2e tests use the real X server).

#include <QApplication>

#include "support/TestRun.h"

int main(int argc, char** argv) {
    if (!testing_support::beginTestRun(argc, argv)) return 1;
    QApplication app(argc, argv);
    return testing_support::runAllTestsInFreshHomes();
}
