#pragma once

namespace testing_support {

// The two halves of a test main, around the application object it makes: GoogleTest's flags,
// a temporary home for the application, kept to the end, and the offscreen platform unless
// the e2e tests run. False when no home could be made.
bool beginTestRun(int& argc, char** argv);
// Runs every test, each in a fresh temporary home with the log redirected into it, so that a
// test binary run as a whole behaves as each test run alone.
int runAllTestsInFreshHomes();

}  // namespace testing_support
