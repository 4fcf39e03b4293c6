#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QString>

#include "PebbloraProcess.h"

namespace e2e {

// A test of the application as it runs for a user: a home of its own whose screenshot folder
// is made before the test, and the application started there when the test is ready for it.
class RunningAppTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Starts the application in the home and waits until it watches the folder.
    ::testing::AssertionResult launch();

    TestHome home;
    QString folder;
    std::unique_ptr<PebbloraProcess> app;
};

}  // namespace e2e
