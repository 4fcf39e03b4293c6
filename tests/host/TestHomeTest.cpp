// The test home hides the machine: no test may depend on what is installed on it.

#include <gtest/gtest.h>

#include <QStandardPaths>

#include "support/TestSupport.h"

using namespace testing_support;

// Asks Qt for the folders of nine locations and requires each path to start with the test home,
// since one outside would let the machine's own files into the tests.
TEST(TestHome, EveryStandardFolderLiesInsideTheTestHome) {
    // The slash at the end keeps a neighbour such as "home2" from passing as "home".
    const QString home = homeDir() + QLatin1Char('/');
    for (const auto location :
         {QStandardPaths::ApplicationsLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::AppDataLocation, QStandardPaths::GenericConfigLocation,
          QStandardPaths::ConfigLocation, QStandardPaths::AppConfigLocation,
          QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation,
          QStandardPaths::FontsLocation}) {
        const QStringList folders = QStandardPaths::standardLocations(location);
        // An empty list would pass the loop below without a single check.
        EXPECT_FALSE(folders.isEmpty()) << location;
        for (const QString& folder : folders)
            EXPECT_TRUE(folder.startsWith(home)) << location << ": " << folder.toStdString();
    }
}
