/*
 * Lowers the soft limit on open files to 256, then expects raiseOpenFileLimit to bring it up to
 * the hard one.
 */
#include "host/OpenFileLimit.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

TEST(OpenFileLimit, TheSoftLimitIsRaisedToTheHardOne) {
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max <= 256) GTEST_SKIP() << "the hard limit leaves nothing to raise";
    struct rlimit usual = saved;
    usual.rlim_cur = 256;
    // The hard limit stays as it was, because an unprivileged process could not raise it again.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);

    const long raised = host::raiseOpenFileLimit();
    struct rlimit now {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, saved.rlim_max);
    if (saved.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(raised, static_cast<long>(saved.rlim_max));
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
}
