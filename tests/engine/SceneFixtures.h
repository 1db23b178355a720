// Shared set-up of the scene node tests: the fixture folders on the search paths, empty frame
// and texture caches before and after each test, and the autorelease pool drained at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/LogCapture.h"

namespace testing_support {

inline std::string fixturePath(const std::string& relative) {
    return std::string(ESCAPE_FIXTURES_DIR) + "/" + relative;
}

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousSearchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths(
            {fixturePath("atlas") + "/", fixturePath("particles") + "/", fixturePath("fonts") + "/"});
        clearCaches();
    }
    void TearDown() override {
        clearCaches();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().clear();
        engine::FileUtils::getInstance()->setSearchPaths(previousSearchPaths_);
    }
    static void clearCaches() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    LogCapture logs_;

private:
    std::vector<std::string> previousSearchPaths_;
};

}  // namespace testing_support
