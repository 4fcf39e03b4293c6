// The test main of the suites that need no GUI.

#include <QCoreApplication>

#include "support/TestRun.h"

int main(int argc, char** argv) {
    if (!testing_support::beginTestRun(argc, argv)) return 1;
    QCoreApplication app(argc, argv);
    return testing_support::runAllTestsInFreshHomes();
}
