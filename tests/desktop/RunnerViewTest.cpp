// The runner taps through a room view of the fixture title: until the game's own screens start
// it, the test lays the view over the running scene itself, and the script's `state` lines show
// what the taps changed in the play state.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "Classes/DataManager.h"
#include "Classes/EscapeDataManager.h"
#include "Classes/MainSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/RunnerScript.h"
#include "platform/desktop/ScriptRunner.h"

namespace {

class RunnerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("escape-runner-view-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        DataManager::sharedManager()->resetAllData(false);
        std::filesystem::remove_all(folder_);
    }

    desktop::RunnerOptions options() const {
        desktop::RunnerOptions made;
        made.dataDir = std::string(ESCAPE_FIXTURES_DIR) + "/title";
        made.writableDir = (folder_ / "writable").string();
        made.width = 640;
        made.height = 960;
        return made;
    }

    std::filesystem::path folder_;
};

TEST_F(RunnerViewTest, TheStateLineShowsWhatATapOnAViewChanged) {
    desktop::DesktopHost host(options(), desktop::DesktopHost::Sound::Recorded);
    std::string error;
    ASSERT_TRUE(host.setUp(error) && host.start(error)) << error;
    EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    DataManager* data = DataManager::sharedManager();
    data->reloadAppTablesForTesting();
    data->resetAllData(false);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sources/view.plist"));
    data->addNewItem(301);
    data->addNewItem(303);
    data->setSelectedItemID(301);
    data->setNowBack(31, ReplaceTypeReload);
    MainSprite* view = MainSprite::create(engine::Rect(320, 452, 640, 704));
    ASSERT_NE(view, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(view);

    // The chain area of view 31: its picture fades for 0.5 s, then its effects apply.
    const auto script = desktop::RunnerScript::parse("tap 160 628\nwait 1\nstate\n");
    ASSERT_TRUE(script.ok) << script.error;
    std::ostringstream out;
    std::ostringstream errors;
    ASSERT_EQ(desktop::ScriptRunner(host).run(script.commands, out, errors), 0) << errors.str();
    const std::string state = out.str();
    EXPECT_NE(state.find("\"nowBack\": 34"), std::string::npos) << state;
    EXPECT_NE(state.find("\"items\": [300]"), std::string::npos) << state;
    EXPECT_NE(state.find("\"showingItemID\": 300"), std::string::npos) << state;
    EXPECT_NE(state.find("\"flags\": [315]"), std::string::npos) << state;
    EXPECT_NE(state.find("\"temporaryFlags\": {\"view_t\": 3}"), std::string::npos) << state;
    EXPECT_NE(state.find("\"otherFlags\": {\"view_o\": 4}"), std::string::npos) << state;
}

}  // namespace
