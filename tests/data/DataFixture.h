// Shared set-up of the play-state tests: a fresh writable folder, the fixture title as packaged
// data (after a folder of the test's own files), a reset director and an empty play state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Value.h"

namespace data_test {

class DataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The played title's data folder and the path of one of its save files.
    std::string dataDir() const;
    std::string savePath(const std::string& file) const;

    // Writes a file into the folder searched before the fixture title ("sources/flag.plist"...).
    void writeOverride(const std::string& relativePath, const engine::Value& root);
    void writeText(const std::string& fullPath, const std::string& text);
    std::string readText(const std::string& fullPath) const;

    // The clock the play records and title conditions read.
    void setNow(int64_t epochSeconds);
    static int64_t localNoon(int year, int month, int day);

    // The Java side's language tag as the five-language choice sees it.
    void setLanguageTag(const std::string& tag);
    void setJavaAnswer(const std::string& method, const std::string& value);
    // The shares the Java side received since the last call, as "method|argument|...".
    std::vector<std::string> sharesSent();

    std::string writable_;
    std::string overrides_;
    std::shared_ptr<engine::RecordingAudioBackend> audio_;
};

// The save file as Python's plistlib reads it, as JSON with sorted keys; "ERROR: ..." when it
// cannot read it.
std::string readWithPlistlib(const std::string& path);

}  // namespace data_test
