/*
 * Reads the command line into the fields of RunnerOptions, strictly as pairs of a name and a
 * value. parse checks each pair as it comes and stops at the first bad one; pairs before it are
 * already stored, so the fields count only after an ok result. An option not given keeps the value
 * its field had before the call, and of a repeated option the last one wins.
 */
#include "platform/desktop/RunnerOptions.h"

#include <charconv>
#include <cstdlib>

namespace desktop {

namespace {

constexpr int kLargestSide = 8192;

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

}  // namespace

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
    return text;
}

RunnerOptions::ParseResult RunnerOptions::parse(const std::vector<std::string>& arguments, bool allowScript) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Tested before the name is looked at, so an unknown name in last place gets this error
        // too.
        if (i + 1 >= arguments.size())
            return {false, option + " needs a value"};
        // Steps onto the value, which is taken as it stands even when it begins with dashes; the
        // loop's own ++i then reaches the next name.
        const std::string& value = arguments[++i];
        if (option == "--data") {
            dataDir = value;
        } else if (option == "--writable") {
            writableDir = value;
        } else if (option == "--script" && allowScript) {
            scriptFile = value;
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
            // --script ends up here as well when allowScript is false.
            return {false, "unknown option: " + option};
        }
    }
    if (allowScript && scriptFile.empty())
        return {false, "--script FILE is required"};
    return {true, {}};
}

}  // namespace desktop
