// Python's plistlib as a real second client: what it writes we read back equal, and what we
// write it reads back equal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "tests/engine/TemporaryFolder.h"
#include "tests/engine/ValuePrinting.h"

using engine::FileUtils;
using engine::PlistStatus;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The path is built from the fixtures directory macro, so the script has to stay in the engine
// folder beside that directory.
const std::string kPeer = std::string(ESCAPE_FIXTURES_DIR) + "/../engine/plistlib_peer.py";

// Runs python3 with the peer script and its arguments (no shell); answers the exit status, -1
// when python3 cannot be started.
int runPeer(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"python3", kPeer};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv holds pointers into the strings of words, so words must be complete before this loop
    // and must not change until the child has started.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The argument list is built before the fork, which leaves the child nothing to do but exec.
    // If that fails, _exit ends it at once, without running the test process's exit handlers or
    // flushing its buffers a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp("python3", argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A failed fork is caught first, because waitpid with -1 would wait for whichever child ends
    // next. A child ended by a signal has no exit status and also answers -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    // 127 is what the child answers when exec fails, so the peer script must not use that status
    // for a result of its own.
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

// The same tree as the peer's sample, without dates and data.
ValueMap sample() {
    return ValueMap{
        {"text", Value("plain")},
        {"markup", Value("<a href=\"x\">&amp; 'q'</a>")},
        {"padded", Value("  two blanks  ")},
        {"blank", Value(" ")},
        {"empty", Value("")},
        {"lines", Value("one\ntwo\tthree")},
        {"unicode", Value("\u3053\u3093\u306b\u3061\u306f \u00e9 \U0001F600")},
        {"\u30ad\u30fc", Value("unicode key")},
        {"zero", Value(0)},
        {"negative", Value(-42)},
        {"largest", Value(9223372036854775807LL)},
        {"smallest", Value(-9223372036854775807LL - 1)},
        {"past the largest", Value(uint64_t{1} << 63)},
        {"largest unsigned", Value(std::numeric_limits<uint64_t>::max())},
        {"epoch", Value(4102444800LL)},
        {"real", Value(0.1)},
        {"whole real", Value(2.0)},
        {"big real", Value(1e300)},
        {"negative real", Value(-2.5e-7)},
        {"infinity", Value(std::numeric_limits<double>::infinity())},
        {"negative infinity", Value(-std::numeric_limits<double>::infinity())},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"list", Value(ValueVector{Value(1), Value("2"), Value(3.5), Value(false), Value(ValueVector{}),
                                   Value(ValueMap{})})},
        {"empty list", Value(ValueVector{})},
        {"empty dict", Value(ValueMap{})},
        {"nested",
         Value(ValueMap{
             {"inner", Value(ValueMap{{"deep", Value(ValueVector{Value(ValueMap{{"k", Value("v")}})})}})}})},
        {"10", Value("sorted as text")},
        {"9", Value("after 10")},
    };
}

}  // namespace

TEST(PlistInterop, WhatPlistlibWritesReadsBackEqual) {
    testing_support::TemporaryFolder folder;
    const std::string path = folder.file("from-python.plist");
    const int status = runPeer({"write", path});
    // The skip comes before the status check, so a machine without Python does not count as a
    // failure.
    if (status == -1)
        GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(status, 0);

    const engine::PlistReadResult read = FileUtils::getInstance()->readPlist(path);
    ASSERT_EQ(read.status, PlistStatus::Ok);
    // Adds the two kinds that sample() leaves out. Both are expected as text: the date as written
    // and the data as base64 without line breaks.
    ValueMap expected = sample();
    expected["date"] = Value("2024-03-01T12:30:05Z");
    expected["data"] = Value("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJw==");
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(read.value[key], value) << "key " << key;
    }
    // The loop looks up expected keys only; comparing the sizes catches extra keys in what was
    // read.
    EXPECT_EQ(read.value.asValueMap().size(), expected.size());
}

// Texts that XML 1.0 cannot carry still make files plistlib reads, with U+FFFD in their place.
TEST(PlistInterop, PlistlibReadsWhatWeWriteOfAnyText) {
    struct Case {
        const char* name;
        std::string text;
        const char* json;  // as plistlib reads it
    };
    const Case cases[] = {
        {"NUL", std::string("a\0b", 3), R"("a\ufffdb")"},
        {"control character", "bell\x07", R"("bell\ufffd")"},
        {"carriage return", "a\rb", R"("a\rb")"},
        {"invalid UTF-8", "a\xFF", R"("a\ufffd")"},
        {"surrogate", "\xED\xB0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"U+FFFE", "\xEF\xBF\xBE", R"("\ufffd")"},
        {"U+FFFF between letters",
         "a\xEF\xBF\xBF"
         "b",
         R"("a\ufffdb")"},
    };
    for (const Case& c : cases) {
        testing_support::TemporaryFolder folder;
        const std::string path = folder.file("text.plist");
        ASSERT_TRUE(FileUtils::getInstance()->writeToFile(ValueMap{{"text", Value(c.text)}}, path)) << c.name;
        const std::string output = folder.file("read.json");
        const int status = runPeer({"text", path, output});
        if (status == -1)
            GTEST_SKIP() << "python3 is not available";
        EXPECT_EQ(status, 0) << c.name << ": plistlib cannot read the file";
        EXPECT_EQ(testing_support::TemporaryFolder::read(output), c.json) << c.name;
    }
}

TEST(PlistInterop, WhatWeWritePlistlibReadsBackEqual) {
    testing_support::TemporaryFolder folder;
    const std::string path = folder.file("from-engine.plist");
    ASSERT_TRUE(FileUtils::getInstance()->writeToFile(sample(), path));
    const int status = runPeer({"check", path});
    if (status == -1)
        GTEST_SKIP() << "python3 is not available";
    // The comparison happens in the peer, against its own sample; this side sees only the exit
    // status.
    EXPECT_EQ(status, 0) << "plistlib read a different tree (see its output above)";
}
