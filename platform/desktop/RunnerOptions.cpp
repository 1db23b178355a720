#include "platform/desktop/RunnerOptions.h"

#include <charconv>
#include <cstdlib>
#include <ctime>

namespace desktop {

namespace {

constexpr int kLargestSide = 8192;
// 9999-12-31T23:59:59Z: in milliseconds still far inside 64 bits.
constexpr int64_t kLatestStartTime = 253'402'300'799;

// The whole text has to be one int: "320" passes, while "", " 320", "+320", "320px" and numbers
// beyond the int range fail.
bool parseInt(const std::string& text, int& out) {
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && stop == text.data() + text.size();
}

bool parseSize(const std::string& text, int& width, int& height) {
    // Split at the first x: "720x1280" gives 720 and 1280, and "720x12x8" fails because "12x8" is
    // no int.
    const auto cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    return parseInt(text.substr(0, cross), width) && parseInt(text.substr(cross + 1), height) && width > 0 &&
           height > 0 && width <= kLargestSide && height <= kLargestSide;
}

// A field of `digits` digits at `at` in `text`, within [low, high].
bool parseField(const std::string& text, std::size_t at, std::size_t digits, int low, int high, int& out) {
    if (at + digits > text.size())
        return false;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    std::from_chars(text.data() + at, text.data() + at + digits, out);
    return out >= low && out <= high;
}

}  // namespace

std::optional<int64_t> RunnerOptions::parseStartTime(const std::string& text) {
    int64_t seconds = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error == std::errc() && stop == text.data() + text.size())
        return seconds >= 0 && seconds <= kLatestStartTime ? std::optional<int64_t>(seconds) : std::nullopt;

    // YYYY-MM-DD, then THH:MM and :SS, read as the machine's local time, as a phone's clock shows it.
    std::tm date{};
    int year = 0;
    int month = 0;
    const bool hasTime = text.size() == 16 || text.size() == 19;
    if (text.size() != 10 && !hasTime)
        return std::nullopt;
    if (!parseField(text, 0, 4, 1970, 9999, year) || text[4] != '-' ||
        !parseField(text, 5, 2, 1, 12, month) || text[7] != '-' ||
        !parseField(text, 8, 2, 1, 31, date.tm_mday))
        return std::nullopt;
    if (hasTime && (text[10] != 'T' || !parseField(text, 11, 2, 0, 23, date.tm_hour) || text[13] != ':' ||
                    !parseField(text, 14, 2, 0, 59, date.tm_min)))
        return std::nullopt;
    if (text.size() == 19 && (text[16] != ':' || !parseField(text, 17, 2, 0, 59, date.tm_sec)))
        return std::nullopt;
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_isdst = -1;
    const int day = date.tm_mday;
    const std::time_t made = std::mktime(&date);
    // mktime moves a day past the month's end into the next month: such a date does not exist.
    if (made == static_cast<std::time_t>(-1) || date.tm_mday != day || made < 0 || made > kLatestStartTime)
        return std::nullopt;
    return static_cast<int64_t>(made);
}

std::string RunnerOptions::defaultWritableDir() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        return std::string(dataHome) + "/escape/";
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/escape/";
    return "/tmp/escape/";
}

std::string RunnerOptions::usage(const char* program, bool withScript) {
    std::string text = std::string("usage: ") + program + " [--data DIR] [--writable DIR]";
    if (withScript)
        text += " --script FILE";
    text += " [--shots DIR] [--size WxH] [--lang TAG] [--dpi N]";
    if (withScript)
        text += " [--start-time SECONDS|YYYY-MM-DD[THH:MM[:SS]]]";
    return text;
}

RunnerOptions::ParseResult RunnerOptions::parse(const std::vector<std::string>& arguments, bool allowScript) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (i + 1 >= arguments.size())
            return {false, option + " needs a value"};
        const std::string& value = arguments[++i];
        if (option == "--data") {
            dataDir = value;
        } else if (option == "--writable") {
            writableDir = value;
        } else if (option == "--script" && allowScript) {
            scriptFile = value;
        } else if (option == "--start-time" && allowScript) {
            startTime = parseStartTime(value);
            if (!startTime)
                return {false,
                        "--start-time takes epoch seconds or a local YYYY-MM-DD[THH:MM[:SS]]: " + value};
        } else if (option == "--shots") {
            shotsDir = value;
        } else if (option == "--size") {
            if (!parseSize(value, width, height))
                return {false, "--size takes WxH, e.g. 720x1280: " + value};
        } else if (option == "--lang") {
            if (value.empty())
                return {false, "--lang takes a language tag, e.g. ja-JP"};
            languageTag = value;
        } else if (option == "--dpi") {
            if (!parseInt(value, dpi) || dpi <= 0)
                return {false, "--dpi takes a positive number: " + value};
        } else {
            return {false, "unknown option: " + option};
        }
    }
    if (allowScript && scriptFile.empty())
        return {false, "--script FILE is required"};
    return {true, {}};
}

}  // namespace desktop
