// The test runner's entry: the suite, with the test framework's per-thread watcher started first.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // On Windows the framework starts a thread to watch the main thread the first time it looks up
    // its per-thread result reporter. Left to the end of the run, that thread is still starting as
    // the process exits, and wine now and then faults killing it after every test has passed.
    {
        testing::ScopedFakeTestPartResultReporter early(nullptr);
    }
    return RUN_ALL_TESTS();
}
