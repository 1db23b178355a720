/*
 * Checks a clock whose time can be replaced by a function, in seconds or in milliseconds, and its
 * conversion of epoch seconds to a local date. Overrides and the TZ variable are both
 * process-wide, so the fixture and a scope guard undo them before they can affect later tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/platform/Clock.h"

using engine::Clock;

namespace {

// Pins the local time zone for one test and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. An
        // empty optional means TZ was unset, which differs from set but empty.
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

class ClockTest : public ::testing::Test {
protected:
    // The override lambdas refer to locals of the test body, so an installed one must not outlive
    // the test.
    void TearDown() override { Clock::setOverride(nullptr); }
};

}  // namespace

TEST_F(ClockTest, AnOverrideReplacesTheSystemClockUntilRemoved) {
    int64_t fake = 4102444800;  // past 2038
    Clock::setOverride([&] { return fake; });
    EXPECT_EQ(Clock::now(), 4102444800);
    EXPECT_EQ(Clock::nowMilliseconds(), 4102444800000);
    // The lambda captured the variable by reference, so the new time shows without installing it
    // again.
    fake += 90;
    EXPECT_EQ(Clock::now(), 4102444890);

    Clock::setOverride(nullptr);
    const int64_t system = static_cast<int64_t>(std::time(nullptr));
    // The two clocks are read at slightly different moments, hence the tolerance of two seconds.
    EXPECT_LE(std::abs(Clock::now() - system), 2);
    EXPECT_LE(std::abs(Clock::nowMilliseconds() / 1000 - system), 2);
}

TEST_F(ClockTest, AMillisecondOverrideKeepsItsOwnMilliseconds) {
    struct Case {
        int64_t milliseconds;
        int64_t seconds;
    };
    // Seconds round down, not towards zero: -1 ms belongs to second -1, whereas plain integer
    // division would give 0.
    const Case cases[] = {
        {4102444800123, 4102444800}, {4102444800999, 4102444800}, {0, 0}, {-1, -1}, {-1000, -1}};
    for (const Case& c : cases) {
        Clock::setMillisecondOverride([&] { return c.milliseconds; });
        EXPECT_EQ(Clock::nowMilliseconds(), c.milliseconds) << c.milliseconds;
        EXPECT_EQ(Clock::now(), c.seconds) << c.milliseconds;
    }
}

TEST_F(ClockTest, LocalDateFollowsTheTimeZone) {
    struct Case {
        const char* zone;
        int64_t epochSeconds;
        int year, month, day, hour;
    };
    // POSIX zone strings count westward, so "JST-9" is nine hours ahead of UTC: 15:00 on 29
    // February becomes 00:00 on 1 March.
    const Case cases[] = {
        {"UTC0", 0, 1970, 1, 1, 0},
        {"UTC0", 4102444799, 2099, 12, 31, 23},
        {"JST-9", 1709218800, 2024, 3, 1, 0},  // midnight in Tokyo, still 29 February in UTC
        {"UTC0", 1709218800, 2024, 2, 29, 15},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so the previous zone is back before the next case sets
        // its own.
        TimeZone zone(c.zone);
        const std::tm date = Clock::localDate(c.epochSeconds);
        // The tm structure counts years from 1900 and months from 0.
        EXPECT_EQ(date.tm_year + 1900, c.year) << c.zone << " " << c.epochSeconds;
        EXPECT_EQ(date.tm_mon + 1, c.month) << c.zone << " " << c.epochSeconds;
        EXPECT_EQ(date.tm_mday, c.day) << c.zone << " " << c.epochSeconds;
        EXPECT_EQ(date.tm_hour, c.hour) << c.zone << " " << c.epochSeconds;
    }
}
