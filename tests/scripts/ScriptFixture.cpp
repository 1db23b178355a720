#include "tests/scripts/ScriptFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ClearScene.h"
#include "CountUpLabel.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "RotateSprite.h"
#include "StoryLayer.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/JavaSide.h"

namespace script_test {

using engine::Director;
using engine::Scene;
using engine::Sprite;

FixtureView* FixtureView::create(int back) {
    return engine::createAutoreleased<FixtureView>(back);
}

bool FixtureView::init(int back) {
    if (!initWithSpriteFrameName("back_" + std::to_string(back) + ".png"))
        return false;
    // Lets a fade of the view carry over to the overlays and pieces added to it.
    setCascadeOpacityEnabled(true);
    return true;
}

Sprite* FixtureView::addOverlay(const std::string& frame) {
    Sprite* overlay = Sprite::createWithSpriteFrameName(frame);
    // makeView turns this null into a failed expectation that names the frame, then goes on with
    // the other overlays.
    if (!overlay)
        return nullptr;
    overlay->setName(frame);
    overlay->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(overlay);
    return overlay;
}

void FixtureView::addRotatePiece(const std::string& frame) {
    engine::ValueMap entry;
    entry["name"] = engine::Value(frame);
    // The index is the list's size before the push, so the first piece gets 0 and the second 1.
    RotateSprite* piece = RotateSprite::create(entry, engine::Value(), static_cast<int>(rotateList.size()));
    // A failed ASSERT leaves this method only: the calling test runs on, with nothing new in
    // rotateList.
    ASSERT_NE(piece, nullptr) << frame;
    piece->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(piece);
    // A reference for the list entry, apart from the one the parent holds, so the pointer stays
    // valid if the piece leaves the view.
    piece->retain();
    rotateList.push_back(piece);
}

void FixtureView::addDial() {
    // A keypad's dial: it shows nothing until a key writes into it.
    engine::ValueMap entry;
    entry["fontSize"] = engine::Value(0.05);
    // Spreads the dials: the first gets x 0.1, the second 0.2.
    entry["x"] = engine::Value(0.1 * static_cast<double>(labelList.size() + 1));
    entry["y"] = engine::Value(0.5);
    entry["strings"] = engine::Value(engine::ValueVector{engine::Value(std::string())});
    CountUpLabel* dial = CountUpLabel::create(entry, engine::Value(), getContentSize(), CountLabelTypeView,
                                              static_cast<int>(labelList.size()));
    ASSERT_NE(dial, nullptr);
    addChild(dial);
    dial->retain();
    labelList.push_back(dial);
}

void ScriptTest::SetUp() {
    app_ = std::make_unique<testing_support::HeadlessApp>();
    // The stories' font, under the name the game asks for, beside the room's own data.
    const std::string fonts = app_->writablePath() + "packaged/";
    std::filesystem::create_directories(fonts + "fonts");
    std::filesystem::copy_file(std::string(ESCAPE_FIXTURES_DIR) + "/fonts/TestFont.ttf",
                               fonts + "fonts/TanukiMagic.ttf");
    engine::FileUtils::getInstance()->setSearchPaths(
        {std::string(ESCAPE_FIXTURES_DIR) + "/" + room_ + "/", fonts});
    ASSERT_TRUE(testing_support::resetJavaSide());
    testing_support::setJavaAnswer("getCurrentLanguage", "en-US");
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sources/atlas0.plist"));
    EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    DataManager::sharedManager()->resetAllData(false);
    app_->runScene(Scene::create());
    frames_ = 0;
    heard_.clear();
    effectsSeen_ = 0;
}

// The director is emptied while the app still exists; the app goes last. Tests with rows call this
// before their own SetUp, because gtest has already run one: three rows make four SetUps.
void ScriptTest::TearDown() {
    Director::getInstance()->reset();
    DataManager::sharedManager()->resetAllData(false);
    app_.reset();
}

// Earlier views stay on the scene, so a second call puts another beside them. A missing overlay
// fails the test but still gives a view; a missing back picture gives null.
FixtureView* ScriptTest::makeView(int back, const std::vector<std::string>& overlays) {
    DataManager::sharedManager()->setNowBack(back, ReplaceTypeReload);
    FixtureView* view = FixtureView::create(back);
    // ASSERT cannot be used in a method that returns a value, hence the expectation followed by a
    // null return.
    EXPECT_NE(view, nullptr) << "no frame for view " << back;
    if (!view)
        return nullptr;
    const engine::Size window = Director::getInstance()->getWinSize();
    view->setPosition(window.width / 2, window.height / 2);
    for (const std::string& frame : overlays)
        EXPECT_NE(view->addOverlay(frame), nullptr) << frame;
    scene()->addChild(view);
    return view;
}

std::function<void(bool)> ScriptTest::completion(Completion& record) {
    // Holds the record by reference, so it must live as long as the script may call back. Repeated
    // calls add up in calls, while answer and frame keep the last one.
    return [this, &record](bool answer) {
        ++record.calls;
        record.answer = answer;
        record.frame = frames_;
    };
}

int ScriptTest::framesOf(float seconds) {
    // Rounds up to whole frames: 0.11 s is 6.6 frames and gives 7. The small deduction keeps a
    // float error just above a whole number from costing an extra frame, so 6.0005 still gives 6.
    return static_cast<int>(std::ceil(seconds * 60 - 1e-3));
}

void ScriptTest::advance(float seconds) {
    for (int i = framesOf(seconds); i > 0; --i) {
        listen();
        ++frames_;
        app_->step();
        listen();
    }
}

std::vector<std::string> ScriptTest::sounds() const {
    return app_->audio().playedEffects();
}

void ScriptTest::listen() {
    const std::vector<std::string> played = sounds();
    if (played.size() < effectsSeen_) {
        // The recording was cleared: what it held before is no longer asked about.
        heard_.clear();
        effectsSeen_ = 0;
    }
    for (; effectsSeen_ < played.size(); ++effectsSeen_)
        heard_.push_back({played[effectsSeen_], frames_});
}

const std::vector<ScriptTest::Heard>& ScriptTest::soundsHeard() {
    listen();
    return heard_;
}

// Counts from the SetUp on, as a new app is made there; tests compare running totals, not plays
// since their last check.
int ScriptTest::played(const std::string& file) const {
    const std::vector<std::string> all = sounds();
    return static_cast<int>(std::count(all.begin(), all.end(), file));
}

std::string ScriptTest::music() const {
    return app_->audio().getCurrentMusic();
}

void ScriptTest::setFlags(const std::vector<int>& flags) {
    for (int flagID : flags)
        DataManager::sharedManager()->setEnableFlag(flagID);
}

void ScriptTest::playMinigame() {
    setFlags({engine::valueAt(DataManager::sharedManager()->getMiniGameData(), "startFlagID").asInt()});
}

StoryLayer* ScriptTest::waitForStory(float maxSeconds) {
    // Looks before stepping and once more after the last step: 2 s means up to 121 looks and 120
    // frames, so a story that becomes closable on the final frame is still found.
    for (int frame = framesOf(maxSeconds); frame >= 0; --frame) {
        auto* story = app_->findNodeOfType<StoryLayer>();
        if (story && story->getCanClose())
            return story;
        if (frame > 0)
            advance(testing_support::HeadlessApp::FRAME);
    }
    return nullptr;
}

std::string ScriptTest::readStory(float maxSeconds) {
    StoryLayer* story = waitForStory(maxSeconds);
    if (!story)
        return "";
    auto* label = app_->findNodeOfType<engine::Label>();
    // Copied before the tap, because the label may be gone once the story has closed.
    const std::string text = label ? label->getString() : "";
    app_->tap(testing_support::HeadlessApp::worldCenter(story));
    // Let it fade out and call back.
    advance(0.5f);
    return text;
}

engine::TransitionFade* ScriptTest::runningFade() const {
    // While a fade runs, it is itself the director's running scene, so the cast tells it from a
    // plain one.
    return dynamic_cast<engine::TransitionFade*>(scene());
}

void ScriptTest::expectTapsComplete(const std::vector<TapCase>& cases, const TouchAction& touch,
                                    const std::function<void(MainSprite*)>& prepare) {
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.key + " with " + std::to_string(c.overlays.size()) + " overlays");
        TearDown();
        SetUp();
        FixtureView* view = makeView(c.view, c.overlays);
        if (prepare)
            prepare(view);
        Completion done;
        touch(c.key, view, completion(done));
        // The 2 s beyond the due time let a second completion or a late sound show up.
        advance(c.seconds + 2);
        EXPECT_EQ(done.calls, 1);
        EXPECT_TRUE(done.answer);
        // One frame of leeway: 3.5 s is frame 210, so 209 to 211 pass. A step that never answers
        // leaves frame at -1, which a 0 s row would let through; the count of calls catches that.
        EXPECT_NEAR(done.frame, framesOf(c.seconds), 1);
        EXPECT_EQ(sounds(), c.sounds);
    }
}

void ScriptTest::expectEndingChain(float fadeSeconds) {
    EXPECT_EQ(readStory(2), "Story ending.");
    // Checked after the first story has been dismissed and readStory has run its extra half
    // second, so the music must have changed by then.
    EXPECT_EQ(music(), "bgm_ending.mp3");
    EXPECT_EQ(readStory(2), "Story ending2.");
    expectFadeToClearScene(fadeSeconds);
}

void ScriptTest::expectFadeToClearScene(float seconds) {
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr) << "no fade to the clear scene";
    // The fade is read before time moves on, since it may be destroyed when the clear scene takes
    // over.
    EXPECT_FLOAT_EQ(fade->getDuration(), seconds);
    EXPECT_EQ(fade->getFadeColor(), engine::Color3B::WHITE);
    advance(seconds + 0.5f);
    EXPECT_NE(app_->findNodeOfType<ClearScene>(), nullptr);
}

Scene* ScriptTest::scene() const {
    return Director::getInstance()->getRunningScene();
}

}  // namespace script_test
