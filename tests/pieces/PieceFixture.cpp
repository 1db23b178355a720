/*
 * Builds the world that the piece tests run in and takes it down again. SetUp goes from the app to
 * the files, the data tables and the piece atlas, and ends with a running scene. The helpers then
 * look up entries of the fixture's plist, step frames and report new sounds. Play state lives in
 * the shared DataManager, not in the fixture object, so it is cleared at both ends of a test.
 */
#include "PieceFixture.h"

#include <filesystem>

#include "DataManager.h"
#include "EscapeDataManager.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/JavaSide.h"

namespace pieces_test {

namespace fs = std::filesystem;

void PieceTest::SetUp() {
    app = std::make_unique<testing_support::HeadlessApp>(engine::Size(640, 960));
    const std::string packaged = app->writablePath() + "packaged/";
    // copy_file creates no folders, so the target folder has to exist first.
    fs::create_directories(packaged + "fonts");
    // The title's own font, as the dials and stories name it.
    fs::copy_file(std::string(ESCAPE_FIXTURES_DIR) + "/fonts/TestFont.ttf",
                  packaged + "fonts/TanukiMagic.ttf");
    engine::FileUtils::getInstance()->setSearchPaths(
        {packaged, std::string(ESCAPE_FIXTURES_DIR) + "/title/"});

    ASSERT_TRUE(testing_support::resetJavaSide());
    setLanguageTag("en-US");
    EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    data = DataManager::sharedManager();
    data->reloadAppTablesForTesting();
    data->resetAllData(false);
    data->setNowBack(kPieceView, ReplaceTypeReload);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sources/pieces.plist"));

    scene = engine::Scene::create();
    view = engine::Node::create();
    view->setContentSize(kViewSize);
    scene->addChild(view);
    app->runScene(scene);
    // Calls made during the set-up are dropped here, so a test that drains the list finds only
    // what came later.
    testing_support::drainJavaCalls();
}

void PieceTest::TearDown() {
    data->resetAllData(false);
    app.reset();
}

engine::ValueMap PieceTest::group(const char* key) const {
    return engine::valueAt(data->getPlistMapWithKey("back.plist"), std::to_string(kPieceView))[key]
        .asValueMap();
}

engine::ValueMap PieceTest::entry(const char* key, std::size_t index) const {
    const engine::ValueMap found = group(key);
    // A group with a "labels" list is read from it, any other from "sprites".
    const char* listKey = engine::valueAt(found, "labels").isNull() ? "sprites" : "labels";
    return engine::valueAt(found, listKey).at(index).asValueMap();
}

void PieceTest::frames(int count) {
    for (int frame = 0; frame < count; ++frame)
        app->step();
}

// effectsSeen_ marks how much of the backend's list was already handed out: with 3 effects played
// and 1 seen, the last 2 are returned and the mark becomes 3. The min keeps the start inside a
// list that is shorter than the mark.
std::vector<std::string> PieceTest::takeEffects() {
    const std::vector<std::string> all = app->audio().playedEffects();
    std::vector<std::string> fresh(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(effectsSeen_, all.size())), all.end());
    effectsSeen_ = all.size();
    return fresh;
}

void PieceTest::setLanguageTag(const std::string& tag) {
    testing_support::setJavaAnswer("getCurrentLanguage", tag);
    engine::Device::getInstance()->setLanguageTag(tag);
}

bool showsFrame(const engine::Sprite* sprite, const std::string& frameName) {
    return sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

engine::ValueMap map(std::initializer_list<engine::ValueMap::value_type> entries) {
    return engine::ValueMap(entries);
}

engine::Value list(std::initializer_list<engine::Value> values) {
    return engine::Value(engine::ValueVector(values));
}

}  // namespace pieces_test
