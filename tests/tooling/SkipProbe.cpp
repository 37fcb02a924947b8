// Stands in for a test that cannot run here, for the test of the skip reasons in the summary.
#include <gtest/gtest.h>

TEST(Probe, Skips) {
    GTEST_SKIP() << "no [scratch] disk here;\n  the other test covers it";
}

TEST(Probe, Passes) {
    SUCCEED();
}

TEST(Probe, Fails) {
    ADD_FAILURE() << "Skipped";
}
