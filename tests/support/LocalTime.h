// Dates for tests that set the clock: noon keeps a day the same day in every time zone shift.
#pragma once

#include <cstdint>
#include <ctime>

namespace testing_support {

// Noon of a day, local time, in seconds since the epoch.
inline int64_t localNoon(int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    date.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&date));
}

}  // namespace testing_support
