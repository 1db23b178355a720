/*
 * Gives each test a fresh app, its own overrides folder and reset shared managers, and implements
 * the helpers that find nodes, tap them and read what the game did. The engine and data singletons
 * outlive a test, so SetUp puts them back to a known state one by one. Java calls and sounds are
 * read as news since the last read, so a test clears them before the step it wants to judge.
 */
#include "tests/screens/ScreenFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DataManager.h"
#include "EscapeDataManager.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/JavaSide.h"

namespace screens_test {

namespace fs = std::filesystem;

void ScreenTest::SetUp() {
    app_ = std::make_unique<testing_support::HeadlessApp>(window_);
    // The overrides folder is a sibling of the writable one: for ".../X/" this gives
    // ".../X/../X-packaged/".
    overrides_ = app_->writablePath() + "../" +
                 fs::path(app_->writablePath()).parent_path().filename().string() + "-packaged/";
    fs::create_directories(overrides_);
    // The overrides come first, so a file written there hides the fixture title's file of the same
    // path.
    engine::FileUtils::getInstance()->setSearchPaths(
        {overrides_, std::string(ESCAPE_FIXTURES_DIR) + "/title/"});
    engine::Settings::getInstance()->clearForTesting();
    engine::Settings::getInstance()->loadFromFile(ESCAPE_SETTINGS_FILE);
    engine::Device::getInstance()->reset();
    engine::Clock::setOverride(nullptr);
    ASSERT_TRUE(testing_support::resetJavaSide());
    // This must follow resetJavaSide, because it stores an answer on the Java side.
    setLanguage("en-US");

    // The tables may still hold what an earlier test's files said, so they are read again through
    // the new search paths.
    EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    DataManager* data = DataManager::sharedManager();
    data->reloadAppTablesForTesting();
    data->resetAllData(false);
    data->loadReleasedHintData();
    data->setTemporaryHintIndex(0);
    // Discards the calls made by the setup itself.
    testing_support::drainJavaCalls();
}

void ScreenTest::TearDown() {
    // The director lets go of its scenes while the delegate and the app still exist; the app goes
    // last.
    engine::Director::getInstance()->reset();
    delegate_.reset();
    app_.reset();
    std::error_code ignored;
    fs::remove_all(overrides_, ignored);
    engine::Clock::setOverride(nullptr);
}

void ScreenTest::launch() {
    // SetUp built the app with the window size of that moment, so a later useWindow takes effect
    // only here.
    if (window_.width != engine::Director::getInstance()->getWinSize().width ||
        window_.height != engine::Director::getInstance()->getWinSize().height)
        engine::Director::getInstance()->setWinSize(window_);
    delegate_ = std::make_unique<AppDelegate>();
    ASSERT_TRUE(app_->launch(*delegate_));
}

// Calls to methods that are not listed are drained and lost, so an empty list simply clears the
// record. Methods that matter together must be asked for in one call.
std::vector<std::string> ScreenTest::javaCalls(const std::vector<std::string>& methods) {
    std::vector<std::string> kept;
    for (const std::string& call : testing_support::drainJavaCalls()) {
        const std::string method = call.substr(0, call.find('|'));
        for (const std::string& wanted : methods) {
            if (method == wanted) {
                kept.push_back(call);
                break;
            }
        }
    }
    return kept;
}

void ScreenTest::setJavaAnswer(const std::string& method, const std::string& value) {
    testing_support::setJavaAnswer(method, value);
}

// The tag goes to both places the language can be read from, so they agree.
void ScreenTest::setLanguage(const std::string& tag) {
    setJavaAnswer("getCurrentLanguage", tag);
    engine::Device::getInstance()->setLanguageTag(tag);
}

std::string ScreenTest::savePath(const std::string& file) const {
    return app_->writablePath() + "Titles/Christmas/Datas/" + file;
}

bool ScreenTest::saveFileExists(const std::string& file) const {
    return fs::exists(savePath(file));
}

engine::Value ScreenTest::readSaveFile(const std::string& file) const {
    std::ifstream in(savePath(file), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Content that does not parse gives a default Value, not a failure; saveFileExists tells
    // whether the file is there.
    return engine::Plist::parse(bytes).value_or(engine::Value());
}

void ScreenTest::writeOverride(const std::string& relativePath, const engine::Value& root) {
    const fs::path path = fs::path(overrides_) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << engine::Plist::serialize(root);
}

std::vector<std::string> ScreenTest::effectsPlayed() {
    const std::vector<std::string> all = app_->audio().playedEffects();
    // With 2 sounds seen and 3 played, only the third is returned. The min keeps the start inside
    // the list if it has become shorter.
    std::vector<std::string> fresh(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(effectsSeen_, all.size())), all.end());
    effectsSeen_ = all.size();
    return fresh;
}

engine::Label* ScreenTest::findLabel(engine::Node* root, const std::string& text) {
    if (!root)
        return nullptr;
    if (auto* label = dynamic_cast<engine::Label*>(root); label && label->getString() == text)
        return label;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Label* found = findLabel(child, text))
            return found;
    }
    return nullptr;
}

engine::MenuItem* ScreenTest::findButton(engine::Node* root, const std::string& text) {
    // Climbs from the first label with that text to the nearest menu item around it. The climb may
    // go past root, and a second label with the same text is not tried.
    for (engine::Node* node = findLabel(root, text); node; node = node->getParent()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(node))
            return item;
    }
    return nullptr;
}

void ScreenTest::tapNode(const engine::Node* node) {
    // A null node fails the test but leaves only this function, so the caller's next lines still
    // run.
    ASSERT_NE(node, nullptr);
    app_->tap(testing_support::HeadlessApp::worldCenter(node));
}

}  // namespace screens_test
