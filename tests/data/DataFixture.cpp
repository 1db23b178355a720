/*
 * Gives each test its own folder tree and puts the engine's shared objects back to a known state.
 * The set-up creates a writable and a packaged folder, points the file search at them, resets
 * device, director, clock, Java side and audio, and only then reloads the catalogue and the play
 * state, which read through those paths. The tear-down removes the overrides and the folders. The
 * helpers write and read files, fix the time and collect the calls the Java side received.
 */
#include "DataFixture.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DataManager.h"
#include "EscapeDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "tests/support/JavaSide.h"
#include "tests/support/LocalTime.h"
#include "tests/support/UniqueFolder.h"

namespace data_test {

namespace fs = std::filesystem;

void DataTest::SetUp() {
    const std::string folder = testing_support::makeUniqueFolder("escape-data");
    // A failure here leaves the set-up at once, and the test framework then skips the test body
    // but still runs TearDown().
    ASSERT_FALSE(folder.empty());
    writable_ = folder + "writable/";
    overrides_ = folder + "packaged/";
    fs::create_directories(writable_);
    fs::create_directories(overrides_);

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(writable_);
    // Order matters: the test's own folder comes first, so a file written there hides the fixture
    // file of the same name.
    files->setSearchPaths({overrides_, std::string(ESCAPE_FIXTURES_DIR) + "/title/"});
    engine::UserDefault::getInstance()->reloadForTesting();
    engine::Device::getInstance()->reset();
    engine::Director::getInstance()->reset();
    engine::Clock::setOverride(nullptr);
    ASSERT_TRUE(testing_support::resetJavaSide());
    // The fixture and the engine share the recorder, so a test can read its calls while the engine
    // uses it. A new one per test starts with an empty list.
    audio_ = std::make_shared<engine::RecordingAudioBackend>();
    engine::AudioEngine::getInstance()->setBackend(audio_);
    // Has to follow the resets of the device and the Java side, since it stores the tag in both.
    setLanguageTag("en-US");

    // The catalogue comes before the play state, because the save files lie in the folder of the
    // played title.
    EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    DataManager* data = DataManager::sharedManager();
    data->reloadAppTablesForTesting();
    data->resetAllData(false);
    data->loadReleasedHintData();
    data->setTemporaryHintIndex(0);
}

void DataTest::TearDown() {
    engine::Clock::setOverride(nullptr);
    engine::Director::getInstance()->reset();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::Settings::getInstance()->clearForTesting();
    std::error_code ignored;
    // The path ends in a slash, so the first parent_path() only removes that and the second
    // removes "writable", leaving the test's unique folder. If the set-up stopped before setting
    // the path, it is empty and nothing is removed. Errors go into the variable, so the clean-up
    // does not throw.
    fs::remove_all(fs::path(writable_).parent_path().parent_path(), ignored);
}

std::string DataTest::dataDir() const {
    // Fixed to the fixture's played title. A test that installs another catalogue has to build its
    // own path.
    return writable_ + "Titles/Christmas/Datas/";
}

std::string DataTest::savePath(const std::string& file) const {
    return dataDir() + file;
}

// Files already held in memory do not change, so write the override before the first read or
// reload afterwards.
void DataTest::writeOverride(const std::string& relativePath, const engine::Value& root) {
    const fs::path path = fs::path(overrides_) / relativePath;
    fs::create_directories(path.parent_path());
    writeText(path.string(), engine::Plist::serialize(root));
}

void DataTest::writeText(const std::string& fullPath, const std::string& text) {
    fs::create_directories(fs::path(fullPath).parent_path());
    // Binary mode keeps the bytes exactly as given, which lets broken files be compared later. An
    // existing file is replaced.
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string DataTest::readText(const std::string& fullPath) const {
    std::ifstream in(fullPath, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives an empty text, the same as an empty file.
    text << in.rdbuf();
    return text.str();
}

void DataTest::setNow(int64_t epochSeconds) {
    // The time is copied into the function, so it stays valid after this call returns. The clock
    // stands still until the next setNow() or the tear-down.
    engine::Clock::setOverride([epochSeconds] { return epochSeconds; });
}

int64_t DataTest::localNoon(int year, int month, int day) {
    return testing_support::localNoon(year, month, day);
}

void DataTest::setJavaAnswer(const std::string& method, const std::string& value) {
    testing_support::setJavaAnswer(method, value);
}

void DataTest::setLanguageTag(const std::string& tag) {
    setJavaAnswer("getCurrentLanguage", tag);
    engine::Device::getInstance()->setLanguageTag(tag);
}

std::vector<std::string> DataTest::sharesSent() {
    std::vector<std::string> shares;
    // Draining takes out all waiting calls, so those that are not shares are dropped here and
    // cannot be read later.
    for (const std::string& call : testing_support::drainJavaCalls()) {
        if (call.rfind("postTweet|", 0) == 0 || call.rfind("share|", 0) == 0)
            shares.push_back(call);
    }
    return shares;
}

std::string readWithPlistlib(const std::string& path) {
    const std::string command =
        "python3 -c 'import json,plistlib,sys\n"
        "try:\n"
        "    print(json.dumps(plistlib.load(open(sys.argv[1],\"rb\")), sort_keys=True, ensure_ascii=False))\n"
        "except Exception as e:\n"
        "    print(\"ERROR: \" + type(e).__name__)\n' '" +
        path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "ERROR: no python3";
    std::string out;
    char buffer[4096];
    // A line longer than the buffer arrives in pieces of up to 4095 characters, which are joined
    // here.
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace data_test
