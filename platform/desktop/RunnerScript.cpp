/*
 * Turns script text into a list of checked commands without running any of them. kGrammar is the
 * one table of command words and their arguments: parse looks up the first word of a line there,
 * readArguments checks the rest against the row found, and kindName reads the table the other way,
 * from kind to word. The first bad line discards the commands gathered so far and is reported by
 * number, so the caller gets the whole script or none of it. readFile is a separate step that
 * loads the text beforehand.
 */
#include "platform/desktop/RunnerScript.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace desktop {

namespace {

using Kind = RunnerCommand::Kind;

struct Grammar {
    const char* word;
    Kind kind;
    int numberCount;  // -1: one text argument instead
};

// A new command needs a row here and, when it takes arguments, a case in usageOf, whose default
// answers the bare word.
constexpr Grammar kGrammar[] = {
    {"wait", Kind::Wait, 1},
    {"tap", Kind::Tap, 2},
    {"tapf", Kind::TapFraction, 2},
    {"drag", Kind::Drag, 4},
    {"tapnode", Kind::TapNode, -1},
    {"background", Kind::Background, 0},
    {"foreground", Kind::Foreground, 0},
    {"shot", Kind::Shot, -1},
    {"state", Kind::State, 0},
    {"quit", Kind::Quit, 0},
};

// A script's waits are frames counted in an int; a day of them is far more than any script needs.
constexpr float kLongestWait = 24 * 60 * 60;

// The decimal point is a dot whatever the locale, and the token must be used up: "1.5" and "2e3"
// pass, "1.5s" does not.
bool parseNumber(const std::string& token, float& out) {
    const char* begin = token.data();
    const char* end = begin + token.size();
    // One sign at most: "+1" is 1, "+-1" is no number.
    if (begin != end && *begin == '+' && (begin + 1 == end || begin[1] != '-'))
        ++begin;
    auto [stop, error] = std::from_chars(begin, end, out);
    // from_chars also reads "inf" and "nan", which isfinite then turns away.
    return error == std::errc() && stop == end && std::isfinite(out);
}

// Any run of white space separates words, so indentation, tabs and the carriage return of a CRLF
// line leave no trace.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::string usageOf(const Grammar& grammar) {
    switch (grammar.kind) {
        case Kind::Wait:
            return "wait SECONDS";
        case Kind::Tap:
            return "tap X Y";
        case Kind::TapFraction:
            return "tapf FX FY";
        case Kind::Drag:
            return "drag X1 Y1 X2 Y2";
        case Kind::TapNode:
            return "tapnode NAME";
        case Kind::Shot:
            return "shot FILE";
        default:
            // Only the kinds without arguments get here, and the word is their whole usage.
            return grammar.word;
    }
}

// Fills the command from the words after the first; answers an error text, empty when fine.
std::string readArguments(const Grammar& grammar, const std::vector<std::string>& words,
                          RunnerCommand& command) {
    // Needs at least the command word, or the subtraction would wrap round; parse skips lines
    // without words before calling.
    const std::size_t given = words.size() - 1;
    // The text is a single word, so a node or file name with a space in it counts as two and is
    // refused.
    if (grammar.numberCount < 0) {
        if (given != 1)
            return "expected " + usageOf(grammar);
        command.text = words[1];
        return {};
    }
    if (given != static_cast<std::size_t>(grammar.numberCount))
        return "expected " + usageOf(grammar);
    for (std::size_t i = 1; i < words.size(); ++i) {
        float value = 0;
        if (!parseNumber(words[i], value))
            return "not a number: " + words[i];
        command.numbers.push_back(value);
    }
    // The count check above has made sure that a wait has its one number. Zero is allowed.
    if (grammar.kind == Kind::Wait && command.numbers[0] < 0)
        return "a wait cannot be negative";
    if (grammar.kind == Kind::Wait && command.numbers[0] > kLongestWait)
        return "a wait is at most a day (86400 seconds): " + words[1];
    if (grammar.kind == Kind::TapFraction) {
        for (float fraction : command.numbers) {
            // Both ends are allowed: 0 and 1 pass, 1.01 does not.
            if (fraction < 0 || fraction > 1)
                return "a window fraction lies in 0..1";
        }
    }
    return {};
}

}  // namespace

bool RunnerScript::readFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ignored;
    // With an error_code these calls answer false instead of throwing, so a missing path ends in
    // the error text below.
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = std::filesystem::is_directory(path, ignored) ? "the script " + path + " is a folder"
                                                             : "cannot read the script " + path;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (file.is_open())
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        error = "cannot read the script " + path;
        return false;
    }
    return true;
}

const char* RunnerScript::kindName(RunnerCommand::Kind kind) {
    for (const Grammar& grammar : kGrammar) {
        if (grammar.kind == kind)
            return grammar.word;
    }
    return "?";
}

RunnerScript::ParseResult RunnerScript::parse(const std::string& text) {
    ParseResult result;
    std::istringstream stream(text);
    int lineNumber = 0;
    for (std::string line; std::getline(stream, line);) {
        // Counted before blank and comment lines are skipped, so that the number matches the line
        // in the script file.
        ++lineNumber;
        // Everything from the first # goes, even in the middle of a word: "tap 10 20 # door"
        // leaves "tap 10 20", and a line holding just a comment becomes blank.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> words = splitWords(line);
        if (words.empty())
            continue;

        const Grammar* grammar = nullptr;
        for (const Grammar& candidate : kGrammar) {
            // The match is exact, case included, so "Tap" is an unknown command.
            if (words[0] == candidate.word)
                grammar = &candidate;
        }
        std::string error = grammar ? std::string() : "unknown command: " + words[0];
        RunnerCommand command;
        if (grammar) {
            command.kind = grammar->kind;
            command.line = lineNumber;
            error = readArguments(*grammar, words, command);
        }
        if (!error.empty()) {
            result.commands.clear();
            result.errorLine = lineNumber;
            result.error = error;
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    // A text with nothing but blank lines and comments is ok too and gives an empty list.
    result.ok = true;
    return result;
}

}  // namespace desktop
