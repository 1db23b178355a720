// Every input the fuzz targets were seeded with or found, run through the targets' bodies under
// the ordinary test presets: a reader that crashes, hangs or breaks a promise on one fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/targets/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    void (*body)(const uint8_t*, std::size_t);
    std::vector<std::string> folders;  // under tests/
};

const Target kTargets[] = {
    {"plist", fuzz::plistTarget, {"fuzz/regressions/plist", "fixtures/plist", "fixtures/atlas"}},
    {"atlas", fuzz::atlasTarget, {"fuzz/regressions/atlas", "fixtures/atlas"}},
    {"particle", fuzz::particleTarget, {"fuzz/regressions/particle", "fixtures/particles"}},
    {"play_state", fuzz::playStateTarget, {"fuzz/regressions/play_state", "fixtures/plist"}},
    {"zip", fuzz::zipTarget, {"fuzz/regressions/zip"}},
    {"view", fuzz::viewTarget, {"fuzz/regressions/view", "fixtures/title/sources"}},
};

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

std::vector<fs::path> inputsOf(const Target& target) {
    std::vector<fs::path> inputs;
    for (const std::string& folder : target.folders) {
        // A target that has found nothing yet has no folder: git keeps no empty ones.
        const fs::path path = fs::path(ESCAPE_TESTS_DIR) / folder;
        if (!fs::is_directory(path))
            continue;
        for (const auto& entry : fs::directory_iterator(path)) {
            if (entry.is_regular_file() && entry.path().extension() != ".png")
                inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class FuzzRegression : public ::testing::TestWithParam<Target> {};

}  // namespace

TEST_P(FuzzRegression, EveryKeptInputPasses) {
    const std::vector<fs::path> inputs = inputsOf(GetParam());
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        std::ifstream stream(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        GetParam().body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });
