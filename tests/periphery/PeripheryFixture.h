// The periphery screens' tests: the screen fixture on the fixture title, with the atlas of the
// stars, bands and icon buttons loaded and an empty scene to open the screens over.
#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/screens/ScreenFixture.h"

namespace periphery_test {

class PeripheryTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const std::string atlas = std::string(ESCAPE_FIXTURES_DIR) + "/periphery/periphery";
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas + ".plist", atlas + ".png");
        app().runScene(engine::Scene::create());
        javaCalls({});
        effectsPlayed();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    engine::Scene* scene() const { return engine::Director::getInstance()->getRunningScene(); }
};

}  // namespace periphery_test
