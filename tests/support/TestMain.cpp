// Shared main of every test program: quiet engine log unless ESCAPE_TEST_LOG is set, and an
// assertion handler that throws so a test can check the road that asserts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::setLogToStderr(std::getenv("ESCAPE_TEST_LOG") != nullptr);
    engine::setAssertHandler([](const engine::AssertionFailure& failure) {
        throw std::runtime_error("assertion: " + failure.file + ":" + std::to_string(failure.line) + ": " +
                                 failure.message);
    });
    return RUN_ALL_TESTS();
}
