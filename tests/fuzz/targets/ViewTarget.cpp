// The room view built from hostile description files (ViewInput.h), each in place of the fixture
// title's own: its views are built and tapped in the play scene, an item's close-up, animations
// and stories shown, on the thread of the runner's stack, which plays the engine's main thread.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "AnimateLayer.h"
#include "DataManager.h"
#include "GameScene.h"
#include "MainSprite.h"
#include "StoryLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Assert.h"
#include "engine/base/MainThread.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/fuzz/targets/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzWorkspace.h"
#include "tests/fuzz/targets/RunnerStack.h"
#include "tests/fuzz/targets/ViewInput.h"

namespace fuzz {

namespace {

using engine::Value;
using engine::ValueMap;

// The runner's test window.
const engine::Size kWindow(360, 640);

constexpr int kMostViews = 3;
constexpr int kMostPlainBacks = 64;
constexpr int kMostStories = 2;
constexpr int kMostAnimations = 2;
constexpr int kMostItems = 3;
constexpr int kGrid = 3;
constexpr int kWindowColumns = 3;
constexpr int kWindowRows = 6;
constexpr float kFrame = 1.0f / 60;
constexpr int kFramesAfterTap = 30;
constexpr int kAnimationTaps = 6;
constexpr int kStoryTaps = 8;

// The first numeric keys of a description file, in its map's order.
std::vector<int> numericKeys(const ValueMap& file, std::size_t most) {
    std::vector<int> keys;
    for (const auto& [key, record] : file) {
        if (keys.size() == most)
            break;
        if (!key.empty() && key[0] >= '0' && key[0] <= '9')
            keys.push_back(Value(key).asInt());
    }
    return keys;
}

void runFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame)
        engine::Director::getInstance()->mainLoop(kFrame);
}

void tapAt(const engine::Vec2& point) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(engine::TouchPhase::BEGAN, 0, point);
    events->dispatchTouch(engine::TouchPhase::MOVED, 0, point + engine::Vec2(4, -4));
    events->dispatchTouch(engine::TouchPhase::ENDED, 0, point + engine::Vec2(4, -4));
    runFrames(kFramesAfterTap);
}

void tapGrid(const engine::Rect& area, int columns, int rows) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            tapAt(engine::Vec2(area.origin.x + area.size.width * (column + 0.5f) / columns,
                               area.origin.y + area.size.height * (row + 0.5f) / rows));
        }
    }
}

// A fresh director, scene and play state for each input; the fixture's atlases once.
void startAfresh() {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setWinSize(kWindow);
    engine::AudioEngine::getInstance()->setBackend(std::make_shared<engine::RecordingAudioBackend>());
    static const bool atlasesLoaded = [] {
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* atlas : {"gameAtlas0.plist", "sources/view.plist", "sources/pieces.plist"})
            frames->addSpriteFramesWithFile(atlas);
        return true;
    }();
    (void)atlasesLoaded;
    DataManager* play = DataManager::sharedManager();
    play->resetAllData(true);
    play->setTemporaryHintIndex(0);
}

// The play scene on the current view: the whole window tapped (the view, the arrows, the item
// bar, whose second tap on an item opens its close-up), the first item's close-up opened and
// tapped, the first animations shown over the view and tapped through.
void playView() {
    DataManager* play = DataManager::sharedManager();
    engine::Director* director = engine::Director::getInstance();
    // Held here: a tap may replace the scene (the minigame's or the room's end).
    const engine::RefPtr<engine::Scene> scene(GameScene::createScene());
    director->runWithScene(scene.get());
    runFrames(15);
    const engine::Rect window(engine::Vec2::ZERO, kWindow);
    tapGrid(window, kWindowColumns, kWindowRows);
    if (!play->getItems().empty()) {
        play->setSelectedItemID(0);
        play->setShowingItemID(play->getItems().front());
        director->getEventDispatcher()->dispatchCustomEvent("willShowPopup");
        runFrames(kFramesAfterTap);
        tapGrid(window, kGrid, kGrid);
    }
    auto* game =
        scene->getChildrenCount() > 0 ? dynamic_cast<GameScene*>(scene->getChildren().front()) : nullptr;
    if (!game)
        return;
    const engine::Rect viewRect = game->getMainRect();
    for (int animationID : numericKeys(play->getPlistMapWithKey("animation.plist"), kMostAnimations)) {
        // A tap may have swapped the view, or the clear scene replaced the play scene.
        const engine::RefPtr<MainSprite> view(game->getMainSprite());
        if (!view || !view->getParent() || director->getRunningScene() != scene.get())
            return;
        const Value entry = play->getAnimationData(animationID);
        if (AnimateLayer* animation =
                AnimateLayer::create(entry.asValueMap(), viewRect, view.get(), [](engine::Ref*) {})) {
            view->getParent()->addChild(animation, 999);
            for (int tap = 0; tap < kAnimationTaps; ++tap)
                tapAt(viewRect.origin);
        }
    }
}

// The input's first views played, in the minigame or not, after the opening story or not; then
// its first stories shown and tapped through.
void playTheInput(bool minigame, bool opening) {
    DataManager* play = DataManager::sharedManager();
    if (!opening)
        play->setOtherFlag("StartGame", 1);
    if (minigame)
        play->setEnableFlag(engine::valueAt(play->getMiniGameData(), "startFlagID").asInt());
    for (int itemID : numericKeys(play->getPlistMapWithKey("item.plist"), kMostItems))
        play->addNewItem(itemID);
    const ValueMap& backs = play->getPlistMapWithKey("back.plist");
    std::vector<int> views = numericKeys(backs, kMostViews);
    if (views.empty())
        views.push_back(1);
    // Views the fixture's atlases draw no back picture for get a plain one of the usual size, so
    // that warps between them land.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    std::vector<std::string> plainBacks;
    std::vector<int> described = numericKeys(backs, kMostPlainBacks);
    described.push_back(1);
    for (int back : described) {
        const std::string name = "back_" + std::to_string(back) + ".png";
        if (frames->hasSpriteFrame(name))
            continue;
        frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(nullptr, engine::Rect(0, 0, 640, 704)),
                               name);
        plainBacks.push_back(name);
    }

    engine::Director* director = engine::Director::getInstance();
    for (int back : views) {
        play->setNowBack(back, ReplaceTypeReload);
        playView();
        // The scene goes only now: the view's pieces and listeners go with it.
        director->reset();
        director->setWinSize(kWindow);
    }

    for (const std::string& name : plainBacks)
        frames->removeSpriteFrameByName(name);

    int stories = 0;
    for (const auto& [key, record] : play->getPlistMapWithKey("story.plist")) {
        if (stories++ == kMostStories)
            break;
        engine::Scene* scene = engine::Scene::create();
        director->runWithScene(scene);
        runFrames(1);
        if (StoryLayer* story = StoryLayer::create(key, [](engine::Ref*) {})) {
            scene->addChild(story, 999);
            for (int tap = 0; tap < kStoryTaps; ++tap) {
                runFrames(kFramesAfterTap);
                tapAt(engine::Vec2(kWindow.width / 2, kWindow.height / 2));
            }
        }
        director->reset();
        director->setWinSize(kWindow);
    }
}

void playOnTheGameThread(const uint8_t* data, std::size_t size) {
    engine::markMainThread();
    // Without a Java side every bridge call finds its method missing; only those failures pass.
    const engine::AssertHandler previous =
        engine::setAssertHandler([](const engine::AssertionFailure& failure) {
            if (failure.file.find("Bridge") != std::string::npos)
                return;
            std::fprintf(stderr, "escape fuzz: assertion failed at %s:%d: %s\n", failure.file.c_str(),
                         failure.line, failure.message.c_str());
            std::abort();
        });

    const FuzzWorkspace& workspace = FuzzWorkspace::get();
    const std::vector<std::string_view> parts =
        viewInputParts(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t i = 0; i < std::size(kViewFiles); ++i) {
        const std::string relative = std::string("sources/") + kViewFiles[i];
        // A file the input does not give is the fixture title's own.
        if (i < parts.size())
            workspace.put(relative, reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size());
        else
            engine::FileUtils::getInstance()->removeFile(workspace.folder() + relative);
    }
    startAfresh();
    // Two bits of the input choose the minigame and the opening story.
    playTheInput(size % 2 == 1, size / 2 % 2 == 1);
    startAfresh();
    engine::setAssertHandler(previous);
}

}  // namespace

void viewTarget(const uint8_t* data, std::size_t size) {
    runOnRunnerStack([data, size] { playOnTheGameThread(data, size); });
    // The caller's thread is the engine's again, for the other targets.
    engine::markMainThread();
}

}  // namespace fuzz
