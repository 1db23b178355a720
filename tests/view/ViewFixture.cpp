/*
 * Runs a view inside a minimal play scene and gives the view tests the means to drive it. SetUp
 * starts an app with a cleared play state and a PlayLayer that has no view yet; showView then sets
 * the view number and has the layer build the view. Files and flags the view should find belong
 * between those two calls, files first, because writeOverride clears the play state. After that,
 * taps go through the app, and the two custom events reach the layer's listeners, which pass them
 * to whichever view view_ holds.
 */
#include "tests/view/ViewFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DataManager.h"
#include "EscapeDataManager.h"
#include "engine/action/Actions.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/JavaSide.h"

namespace view_test {

namespace fs = std::filesystem;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// ---- the play scene's part ------------------------------------------------------------------

PlayLayer* PlayLayer::create() {
    return engine::createAutoreleased<PlayLayer>();
}

bool PlayLayer::init() {
    if (!engine::Layer::init())
        return false;
    engine::EventDispatcher* events = getEventDispatcher();
    changeListener_ = events->addCustomEventListener("willChangeBack", [this](engine::EventCustom* event) {
        if (view_)
            view_->reloadSprite(true,
                                static_cast<ReplaceType>(static_cast<Value*>(event->getUserData())->asInt()));
    });
    popUpListener_ = events->addCustomEventListener("willShowPopup", [this](engine::EventCustom*) {
        if (view_)
            view_->showPopUp();
    });
    return true;
}

PlayLayer::~PlayLayer() {
    // Both listeners capture this layer as a raw pointer, so one left registered would be called
    // on a destroyed layer at the next event.
    getEventDispatcher()->removeEventListener(changeListener_);
    getEventDispatcher()->removeEventListener(popUpListener_);
}

bool PlayLayer::start(const engine::Rect& rect) {
    rect_ = rect;
    view_ = MainSprite::create(rect);
    if (!view_)
        return false;
    ++viewsBuilt_;
    view_->setDelegate(this);
    addChild(view_.get());
    view_->showPanelAd();
    return true;
}

// Old and new view lie on the layer together while the new one comes in. view_ changes only in the
// closing callback, so view() and both events still mean the old view until then, although
// viewsBuilt_ already counts the new one.
void PlayLayer::changeMainSprite(ReplaceType type) {
    engine::RefPtr<engine::LayerColor> layer(view_->createDisableLayer());
    layer->setLocalZOrder(999);
    addChild(layer.get());
    engine::RefPtr<MainSprite> next(MainSprite::create(rect_));
    if (!next) {
        // Without a new view the old one stays in use, so the blocking layer has to go or it would
        // keep swallowing its touches.
        layer->removeFromParent();
        return;
    }
    ++viewsBuilt_;
    next->setDelegate(this);
    engine::FiniteTimeAction* in = nullptr;
    if (type == ReplaceTypeFade || type == ReplaceTypeSlowFade) {
        next->setOpacity(0);
        in = engine::FadeIn::create(type == ReplaceTypeFade ? 0.15f : 0.5f);
    } else if (type == ReplaceTypeSlideFromLeft || type == ReplaceTypeSlideFromRight) {
        // For a view 640 wide that rests at x 320, a slide from the left starts at 320 - 640 =
        // -320, and MoveBy adds 640, which ends at 320 again.
        const float width = rect_.size.width * (type == ReplaceTypeSlideFromLeft ? -1 : 1);
        next->setPositionX(next->getPositionX() + width);
        in = engine::MoveBy::create(0.2f, engine::Vec2(-width, 0));
    } else {
        in = engine::DelayTime::create(0);
    }
    addChild(next.get());
    engine::RefPtr<MainSprite> old = view_;
    next->runAction(engine::Sequence::create(in, engine::CallFunc::create([this, old, next, layer] {
                                                 old->removeFromParent();
                                                 view_ = next;
                                                 layer->removeFromParent();
                                                 next->showPanelAd();
                                             })));
}

// ---- fixture ------------------------------------------------------------------------------

void ViewTest::SetUp() {
    app_ = std::make_unique<testing_support::HeadlessApp>(engine::Size(640, 960));
    overrides_ = app_->writablePath() + "packaged/";
    fs::create_directories(overrides_ + "fonts");
    // The dials' default font, which the title packages.
    fs::copy_file(std::string(ESCAPE_FIXTURES_DIR) + "/fonts/TestFont.ttf",
                  overrides_ + "fonts/TanukiMagic.ttf");
    engine::FileUtils::getInstance()->setSearchPaths(
        {overrides_, std::string(ESCAPE_FIXTURES_DIR) + "/title/"});
    ASSERT_TRUE(testing_support::resetJavaSide());
    testing_support::setJavaAnswer("getCurrentLanguage", "en-US");
    EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    DataManager* data = DataManager::sharedManager();
    data->reloadAppTablesForTesting();
    data->resetAllData(false);
    data->setSelectedItemID(0);
    data->setShowingItemID(0);
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sources/view.plist"));
    scene_ = engine::Scene::create();
    play_ = PlayLayer::create();
    scene_->addChild(play_);
    app_->runScene(scene_);
}

void ViewTest::TearDown() {
    // scene_ and play_ are plain pointers into the app's scene, so they must not be used again
    // until SetUp has set them anew.
    app_.reset();
}

// Both calls are virtual, so a derived fixture's SetUp runs again too. A failed ASSERT in it
// leaves only SetUp, not the calling test.
void ViewTest::restart() {
    TearDown();
    SetUp();
}

MainSprite* ViewTest::showView(int back, const engine::Rect& rect) {
    DataManager* data = DataManager::sharedManager();
    // No view listens yet: this only sets the number.
    data->setNowBack(back, ReplaceTypeReload);
    if (!play_->start(rect))
        return nullptr;
    app_->audio().clearCalls();
    return view();
}

engine::Vec2 ViewTest::at(float fx, float fy) const {
    // For the default rectangle the box starts at (0, 100), so (0.25, 0.75) becomes (160, 628). fy
    // counts from the bottom edge.
    const engine::Rect box = view()->getBoundingBox();
    return engine::Vec2(box.origin.x + fx * box.size.width, box.origin.y + fy * box.size.height);
}

void ViewTest::tapAt(float fx, float fy, int touchID) {
    app_->tap(at(fx, fy), touchID);
}

void ViewTest::writeOverride(const std::string& relativePath, const Value& root) {
    const fs::path path = fs::path(overrides_) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << engine::Plist::serialize(root);
    // Clears flags, items and the other play state along with it, so a test sets those after its
    // last override.
    DataManager::sharedManager()->resetAllData(false);
}

void ViewTest::setTouchAreas(int back, const ValueVector& areas) {
    // Reads through the search paths, so areas overridden earlier for other views are kept and
    // just this view's list is replaced.
    ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile("sources/touch.plist");
    root[std::to_string(back)] = Value(areas);
    writeOverride("sources/touch.plist", Value(root));
}

std::vector<std::string> ViewTest::soundsPlayed() {
    std::vector<std::string> sounds = app_->audio().playedEffects();
    app_->audio().clearCalls();
    return sounds;
}

std::size_t ViewTest::countNodes(const std::string& name) const {
    return app_->findAllNodes(name).size();
}

int ViewTest::blockingLayers() const {
    int count = 0;
    // During a swap view() is still the old view, so layers on the incoming one are not counted.
    for (const engine::Node* parent :
         {static_cast<const engine::Node*>(play_), static_cast<const engine::Node*>(view())}) {
        if (!parent)
            continue;
        for (const engine::Node* child : parent->getChildren()) {
            auto* layer = dynamic_cast<const engine::LayerColor*>(child);
            if (layer && child->getLocalZOrder() == 999 && child->getOpacity() == 0 &&
                child->getName().empty())
                ++count;
        }
    }
    return count;
}

Value map(std::initializer_list<ValueMap::value_type> entries) {
    return Value(ValueMap(entries));
}

Value list(std::initializer_list<Value> values) {
    return Value(ValueVector(values));
}

Value ints(std::initializer_list<int> values) {
    // ints({}) gives an empty list, which the touch conditions treat differently from a missing
    // key.
    ValueVector out;
    for (int value : values)
        out.emplace_back(value);
    return Value(out);
}

}  // namespace view_test
