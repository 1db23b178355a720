// The tap pipeline: what a touch-down claims, the conditions in their order with their feedback,
// priority warps, the release chain step by step, the data effects and their save files, and
// the guards of a tap: one finger at a time, blocking layers, queues kept for the next tap.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "MainSprite.h"
#include "SettingDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/view/ViewFixture.h"

namespace view_test {
namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

DataManager* data() {
    return DataManager::sharedManager();
}

// A whole-view area that sets flag 399 when it runs, plus `extra`.
Value wholeViewArea(const ValueMap& extra) {
    ValueMap area = {{"x", Value(0.0)},      {"y", Value(0.0)},        {"width", Value(1.0)},
                     {"height", Value(1.0)}, {"enFlagID", Value(399)}, {"disableSE", Value("view_no.mp3")}};
    // An entry of `extra` replaces a default of the same key; disableSE is the sound that tells a
    // refusal with feedback from a silent one.
    for (const auto& [key, value] : extra)
        area[key] = value;
    return Value(area);
}

class ViewTapTest : public ViewTest {
protected:
    std::string savePath(const std::string& file) const {
        return app_->writablePath() + "Titles/Christmas/Datas/" + file;
    }
};

TEST_F(ViewTapTest, ConditionsAreTestedInOrderWithTheirFeedback) {
    // logLine is the one refusal line expected, empty when the tap goes through. feedback says
    // whether the refusal also plays the area's disableSE; the disableFlagIDs and minigame
    // refusals are silent.
    struct Case {
        const char* name;
        ValueMap area;
        std::vector<int> flags;
        int selected;
        bool accepted;
        const char* logLine;
        bool feedback;
    };
    // Flag 0 is not set, and several rows follow from that and from how lists are read.
    // disableFlagIDs refuses when no entry is unset: {350, 351} with just 350 set lets the tap
    // pass, {0} does too, but an empty list refuses. needFlagIDs wants every entry set, so {0}
    // refuses. needItemIDs wants the selected item in the list, so an empty one refuses whatever
    // is selected. A temporary flag that was not written compares as 0.
    const Case cases[] = {
        {"no condition", {}, {}, 0, true, "", false},
        {"disabling flag set",
         {{"disableFlagID", Value(350)}},
         {350},
         0,
         false,
         "disableフラグによるタッチ不可",
         true},
        {"disabling flag 0 is none", {{"disableFlagID", Value(0)}}, {}, 0, true, "", false},
        {"every disabling flag set",
         {{"disableFlagIDs", ints({350, 351})}},
         {350, 351},
         0,
         false,
         "disableフラグsによるタッチ不可",
         false},
        {"one disabling flag unset", {{"disableFlagIDs", ints({350, 351})}}, {350}, 0, true, "", false},
        {"empty disabling list",
         {{"disableFlagIDs", ints({})}},
         {},
         0,
         false,
         "disableフラグsによるタッチ不可",
         false},
        {"disabling list with 0", {{"disableFlagIDs", ints({0})}}, {}, 0, true, "", false},
        {"needed flag missing",
         {{"needFlagIDs", ints({350, 351})}},
         {350},
         0,
         false,
         "必要フラグ不足によるタッチ不可",
         true},
        {"needed list with 0",
         {{"needFlagIDs", ints({0})}},
         {},
         0,
         false,
         "必要フラグ不足によるタッチ不可",
         true},
        {"wrong item selected",
         {{"needItemIDs", ints({301})}},
         {},
         302,
         false,
         "選択アイテム不良によるタッチ不可",
         true},
        {"right item selected", {{"needItemIDs", ints({301})}}, {}, 301, true, "", false},
        {"empty item list",
         {{"needItemIDs", ints({})}},
         {},
         301,
         false,
         "選択アイテム不良によるタッチ不可",
         true},
        {"temporary flag never set matches 0",
         {{"needTemporaryFlag", map({{"key", Value("view_t")}, {"values", ints({0})}})}},
         {},
         0,
         true,
         "",
         false},
        {"other flag of another value",
         {{"needOtherFlag", map({{"key", Value("view_o")}, {"values", ints({2})}})}},
         {},
         0,
         false,
         "その他フラグ不良によるタッチ不可",
         true},
        {"difference outside the minigame",
         {{"mysteryID", Value(300)}},
         {},
         0,
         false,
         "間違い探し中でない。によるタッチ不可",
         false},
        {"the first refusal decides",
         {{"disableFlagIDs", ints({})}, {"needFlagIDs", ints({351})}},
         {},
         0,
         false,
         "disableフラグsによるタッチ不可",
         false},
    };
    for (const Case& c : cases) {
        restart();
        // Comes first in each row because it clears the play state, flags and items included.
        setTouchAreas(31, {wholeViewArea(c.area)});
        for (int flag : c.flags)
            data()->setEnableFlag(flag);
        data()->addNewItem(301);
        data()->setSelectedItemID(c.selected);
        ASSERT_NE(showView(31), nullptr) << c.name;
        app_->logs().clear();
        tapAt(0.5f, 0.5f);
        // No time is advanced: an area without an animated step applies its effects within the
        // tap.
        EXPECT_EQ(data()->getEnableFlagWithFlagID(399), c.accepted) << c.name;
        if (*c.logLine) {
            EXPECT_EQ(app_->logs().count(c.logLine), 1) << c.name;
        }
        if (c.accepted) {
            EXPECT_FALSE(app_->logged("によるタッチ不可")) << c.name;
        }
        // Compares two truths, so an accepted tap passes when the record is anything but one
        // view_no.mp3.
        EXPECT_EQ(soundsPlayed() == std::vector<std::string>{"view_no.mp3"}, c.feedback) << c.name;
        // Both conditions of this row would refuse, so a line from the second one would show that
        // testing went on too far.
        if (std::string(c.name) == "the first refusal decides") {
            EXPECT_FALSE(app_->logged("必要フラグ不足")) << c.name;
        }
    }
}

TEST_F(ViewTapTest, ARefusedAreaThatLetsTouchesThroughHandsOnToTheNext) {
    // Flag 312 leaves both areas under the point refusing. Flag 313, set further down, opens one
    // of them, and the same point then sets flag 314.
    data()->setEnableFlag(312);
    ASSERT_NE(showView(31), nullptr);
    tapAt(0.6f, 0.1f);
    // Both refusals give their feedback; neither area takes the tap.
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"view_no.mp3", "view_no.mp3"}));
    EXPECT_TRUE(app_->logged("タッチ検索続行"));
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(314));
    // The refusal shows a picture behind a blocking layer for about 0.3 s, which would swallow the
    // second tap.
    app_->advance(0.5f);
    data()->setEnableFlag(313);
    tapAt(0.6f, 0.1f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(314));
}

TEST_F(ViewTapTest, TheRefusalPictureFadesInBehindABlockingLayer) {
    data()->setEnableFlag(312);
    data()->setEnableFlag(313);
    ASSERT_NE(showView(31), nullptr);
    const std::size_t children = view()->getChildrenCount();
    tapAt(0.6f, 0.1f);
    // The one new child is the refusal picture, so the blocking layer counted next lies on the
    // play layer, not on the view.
    EXPECT_EQ(view()->getChildrenCount(), children + 1);
    EXPECT_EQ(blockingLayers(), 1);
    // The area below took the tap all the same.
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(314));
    // The picture is fully shown at 0.2 s; picture and layer are both gone by 0.32 s.
    app_->advance(0.2f);
    EXPECT_EQ(view()->getChildren().back()->getOpacity(), 255);
    EXPECT_EQ(blockingLayers(), 1);
    app_->advance(0.12f);
    EXPECT_EQ(blockingLayers(), 0);
    EXPECT_EQ(view()->getChildrenCount(), children);
}

TEST_F(ViewTapTest, APriorityWarpWinsAndWarpsInsideItsOwnRelease) {
    data()->setEnableFlag(310);
    ASSERT_NE(showView(31), nullptr);
    MainSprite* before = view();
    tapAt(0.1f, 0.1f);
    EXPECT_EQ(data()->getNowBack(), 34);
    EXPECT_EQ(view(), before) << "type 0 rebuilds in place";
    // The new size is that of view 34, which proves that the kept object was rebuilt and not just
    // renumbered.
    EXPECT_EQ(view()->getContentSize(), engine::Size(320, 352));
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(311)) << "no condition, no chain";
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_warp.mp3"});
}

TEST_F(ViewTapTest, WithoutItsFlagThePriorityAreaIsAnOrdinaryArea) {
    ASSERT_NE(showView(31), nullptr);
    tapAt(0.1f, 0.1f);
    EXPECT_EQ(data()->getNowBack(), 31);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(311));
}

TEST_F(ViewTapTest, TheReleaseChainRunsStepByStepThenAppliesTheEffects) {
    // Both held items are taken by the area: the list ends as just 300, the item it gives.
    data()->addNewItem(301);
    data()->addNewItem(303);
    data()->setSelectedItemID(301);
    ASSERT_NE(showView(31), nullptr);
    engine::Node* lamp = view()->getChildByName("view_sup_lamp.png");
    ASSERT_NE(lamp, nullptr);
    tapAt(0.25f, 0.75f);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_tap.mp3"});
    // The picture of "removeAnimate" fades over 0.5 s behind a blocking layer.
    EXPECT_EQ(blockingLayers(), 1);
    app_->advance(0.25f);
    EXPECT_LT(lamp->getOpacity(), 255);
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(315));
    tapAt(0.75f, 0.75f);
    EXPECT_EQ(data()->getNowBack(), 31) << "the blocking layer swallows the warp area's tap";
    // Brings the total to 0.55 s, just past the fade of 0.5 s, after which the effects run in one
    // go.
    app_->advance(0.3f);
    EXPECT_EQ(blockingLayers(), 0);

    EXPECT_TRUE(data()->getEnableFlagWithFlagID(315));
    EXPECT_EQ(data()->getTemporaryFlag("view_t").asInt(), 3);
    EXPECT_TRUE(data()->getTemporaryFlag("view_u").isNull()) << "the list wins over the single flag";
    EXPECT_EQ(data()->getOtherFlag("view_o").asInt(), 4);
    EXPECT_EQ(data()->getItems(), std::vector<int>{300});
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"p.mp3"});
    // The given item opens in the close-up, and the area's warp becomes an in-place one.
    EXPECT_NE(play()->getChildByName("popup"), nullptr);
    EXPECT_EQ(data()->getShowingItemID(), 300);
    EXPECT_EQ(data()->getNowBack(), 34);
    EXPECT_EQ(play()->viewsBuilt(), 1);

    const engine::FileUtils* files = engine::FileUtils::getInstance();
    // The effects are saved as they are applied; flag numbers are text keys in the file.
    EXPECT_TRUE(files->getValueMapFromFile(savePath("flagData.plist")).count("315"));
    EXPECT_EQ(files->getValueVectorFromFile(savePath("itemData.plist")), (ValueVector{Value(300)}));
    EXPECT_EQ(files->getValueMapFromFile(savePath("otherFlagData.plist"))["view_o"].asInt(), 4);
}

TEST_F(ViewTapTest, AnAreaWarpOfAnotherTypeSwapsTheView) {
    ASSERT_NE(showView(31), nullptr);
    tapAt(0.75f, 0.75f);
    EXPECT_EQ(data()->getNowBack(), 34);
    // The count is 2 right after the tap because changeMainSprite builds the new view at once;
    // view() still returns the old one until the animation ends.
    EXPECT_EQ(play()->viewsBuilt(), 2);
}

TEST_F(ViewTapTest, TouchesThatAreNotClaimedRunNothing) {
    setTouchAreas(31, {wholeViewArea({{"playSE", Value("view_tap.mp3")}})});
    // Tap pictures are on, so a missing particle means that the touch was not claimed and not that
    // the setting was off.
    SettingDataManager::sharedManager()->setShowTapImage(true);
    ASSERT_NE(showView(31), nullptr);
    const std::size_t children = view()->getChildrenCount();
    app_->tap(engine::Vec2(320, 50));
    EXPECT_TRUE(soundsPlayed().empty()) << "below the view";
    view()->setEnable(false);
    tapAt(0.5f, 0.5f);
    EXPECT_TRUE(soundsPlayed().empty()) << "disabled";
    EXPECT_EQ(view()->getChildrenCount(), children) << "no tap particle";
}

TEST_F(ViewTapTest, ATouchThatHitsNoAreaIsClaimedAndRunsAnEmptyChain) {
    setTouchAreas(31, {});
    ASSERT_NE(showView(31), nullptr);
    // An empty list leaves no area to hit, yet the touch is claimed and released; the chain has no
    // steps or effects, so no sound plays and the view number stays.
    app_->touchDown(at(0.5f, 0.5f));
    app_->touchUp(engine::Vec2(10, 900));
    EXPECT_TRUE(soundsPlayed().empty());
    EXPECT_EQ(data()->getNowBack(), 31);
}

TEST_F(ViewTapTest, TheAreaIsTakenAtTouchDownWhereverTheFingerIsLifted) {
    setTouchAreas(31, {wholeViewArea({})});
    ASSERT_NE(showView(31), nullptr);
    app_->touchDown(at(0.5f, 0.5f));
    app_->touchMove(engine::Vec2(320, 940));
    // y 940 is above the view's top edge at 804. The release still reaches the view that claimed
    // the touch, and it runs the area chosen at touch-down without testing the position again.
    app_->touchUp(engine::Vec2(320, 940));
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(399));
}

TEST_F(ViewTapTest, ACancelledTouchRunsNothing) {
    setTouchAreas(31, {wholeViewArea({})});
    ASSERT_NE(showView(31), nullptr);
    app_->touchDown(at(0.5f, 0.5f));
    app_->touchCancel(at(0.5f, 0.5f));
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(399));
    // A cancel has to give up the claim as a release does; otherwise the one-finger guard would
    // turn this tap away.
    tapAt(0.5f, 0.5f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(399)) << "the next touch is taken again";
}

TEST_F(ViewTapTest, ASecondFingerDoesNotRunTheChainTwice) {
    setTouchAreas(31, {wholeViewArea({{"playSE", Value("view_tap.mp3")}})});
    ASSERT_NE(showView(31), nullptr);
    app_->touchDown(at(0.4f, 0.5f), 0);
    // The view is already busy with finger 0, so neither this touch nor its release runs the area;
    // the one sound comes from finger 0's release.
    app_->touchDown(at(0.6f, 0.5f), 1);
    app_->touchUp(at(0.6f, 0.5f), 1);
    app_->touchUp(at(0.4f, 0.5f), 0);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_tap.mp3"});
    tapAt(0.5f, 0.5f, 1);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_tap.mp3"}) << "one finger at a time, any finger";
}

TEST_F(ViewTapTest, TheTapParticleSitsUnderTheFingerOnAnUnevenlyScaledView) {
    SettingDataManager::sharedManager()->setShowTapImage(true);
    // A 640 x 704 view in a rectangle 800 high is stretched by 800 / 704, about 1.14, in height
    // but not in width. Its box runs from y 100 to 900, so the tap lands at world (320, 500).
    ASSERT_NE(showView(31, engine::Rect(320, 500, 640, 800)), nullptr);
    tapAt(0.5f, 0.5f);
    const engine::ParticleSystem* particle = nullptr;
    for (engine::Node* child : view()->getChildren()) {
        if (auto* found = dynamic_cast<engine::ParticleSystem*>(child))
            particle = found;
    }
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getLocalZOrder(), 99);
    // In the view's own coordinates the tapped middle is half of 640 x 704, so (320, 352),
    // although the world y was 500. Using the world point unconverted would put the particle too
    // high.
    EXPECT_NEAR(particle->getPosition().x, 320, 0.01);
    EXPECT_NEAR(particle->getPosition().y, 352, 0.01);
    EXPECT_FLOAT_EQ(particle->getStartSize(), 64);
    EXPECT_FLOAT_EQ(particle->getEndSize(), 12.8f);
}

TEST_F(ViewTapTest, WhatATapEndedBeforeItsEffectsQueuedIsAppliedByTheNextOne) {
    // The code "17" solves the keypad, queueing flag 320 and a warp; the second key of the
    // same area then names no dial, so that tap ends before its effects.
    setTouchAreas(32, {Value(ValueMap{{"x", Value(0.0)},
                                      {"y", Value(0.5)},
                                      {"width", Value(0.5)},
                                      {"height", Value(0.5)},
                                      {"customActionKey", Value("input_1")}}),
                       Value(ValueMap{{"x", Value(0.5)},
                                      {"y", Value(0.5)},
                                      {"width", Value(0.5)},
                                      {"height", Value(0.5)},
                                      {"customActionKey", Value("input_7")},
                                      {"customActionKey_1", Value("label_9")}})});
    ASSERT_NE(showView(32), nullptr);
    tapAt(0.25f, 0.75f);
    app_->advance(0.2f);
    tapAt(0.75f, 0.75f);
    app_->advance(1.0f);
    ASSERT_EQ(view()->pendingFlagIDs, std::vector<int>{320});
    ASSERT_EQ(view()->pendingWarps.size(), 1u);
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(320));
    // A touch on no area reaches its data effects: the keypad's flag and warp (in place) follow.
    MainSprite* before = view();
    tapAt(0.5f, 0.25f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(320));
    EXPECT_EQ(data()->getNowBack(), 34);
    EXPECT_EQ(view(), before);
    EXPECT_TRUE(view()->pendingFlagIDs.empty());
    EXPECT_TRUE(view()->pendingWarps.empty());
}

TEST_F(ViewTapTest, ARebuildDuringAWaitLeavesNoBlockingLayerBehind) {
    setTouchAreas(32, {Value(ValueMap{{"x", Value(0.0)},
                                      {"y", Value(0.0)},
                                      {"width", Value(1.0)},
                                      {"height", Value(1.0)},
                                      {"customActionKey", Value("input_7")}})});
    writeOverride("sources/back.plist", [] {
        ValueMap backs = engine::FileUtils::getInstance()->getValueMapFromFile("sources/back.plist");
        // Shortens the code to 7, so that one key is enough to reach the wait.
        ValueMap& input = backs["32"].mutableMap()["useInput"].mutableMap();
        input["answer"].mutableMap()["answer"] = Value("7");
        return Value(backs);
    }());
    ASSERT_NE(showView(32), nullptr);
    tapAt(0.5f, 0.5f);
    app_->advance(0.2f);
    // The keypad is solved: 0.5 s behind a blocking layer; something rebuilds the view meanwhile.
    ASSERT_EQ(blockingLayers(), 1);
    // The same number again with the reload type: the play layer's listener rebuilds the view in
    // place, and the blocking layer of the running wait goes with it.
    data()->setNowBack(32, ReplaceTypeReload);
    EXPECT_EQ(blockingLayers(), 0);
    app_->advance(1.0f);
    EXPECT_EQ(blockingLayers(), 0);
}

TEST_F(ViewTapTest, TheAnimationOverlayHoldsTheChainUntilItEnds) {
    setTouchAreas(31, {wholeViewArea({{"animationID", Value(300)}})});
    ASSERT_NE(showView(31), nullptr);
    tapAt(0.5f, 0.5f);
    engine::Node* overlay = play()->getChildren().back();
    EXPECT_EQ(overlay->getLocalZOrder(), 999);
    EXPECT_NE(overlay, view());
    // The overlay ends between 1.4 s and 1.6 s after the tap, and the area's effects wait for it.
    app_->advance(1.4f);
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(399));
    app_->advance(0.2f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(399));
}

TEST_F(ViewTapTest, AnAnimationWhoseFlagsAreNotSetIsSkipped) {
    ValueMap animations = engine::FileUtils::getInstance()->getValueMapFromFile("sources/animation.plist");
    animations["300"].mutableMap()["needFlagIDs"] = ints({350, 351});
    writeOverride("sources/animation.plist", Value(animations));
    setTouchAreas(31, {wholeViewArea({{"animationID", Value(300)}})});
    // Set after both overrides, as each clears the play state. With 351 unset the animation's list
    // is not fulfilled.
    data()->setEnableFlag(350);
    ASSERT_NE(showView(31), nullptr);
    const std::size_t children = play()->getChildrenCount();
    tapAt(0.5f, 0.5f);
    EXPECT_EQ(play()->getChildrenCount(), children);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(399));
}

TEST_F(ViewTapTest, AStepThatEndsAfterTheViewWasReplacedDoesNothingMore) {
    setTouchAreas(31, {wholeViewArea({{"animationID", Value(300)}, {"getItemID", Value(300)}})});
    ASSERT_NE(showView(31), nullptr);
    tapAt(0.5f, 0.5f);
    // A story switches the view while the overlay plays.
    data()->setNowBack(34, ReplaceTypeFade);
    // Long enough for the 0.15 s swap and for the overlay, which ends afterwards and finds its
    // view off the layer. The rest of the chain, flag and item alike, is then dropped.
    app_->advance(2.0f);
    EXPECT_TRUE(app_->logged("ビューが外されたのでタップを終えます"));
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(399));
    EXPECT_TRUE(data()->getItems().empty());
    EXPECT_EQ(play()->getChildByName("popup"), nullptr);
}

TEST_F(ViewTapTest, AnItemAlreadyHeldIsNotGivenAgain) {
    data()->addNewItem(300);
    ASSERT_NE(showView(31), nullptr);
    view()->addNewItem(300);
    // The sound plays for a held item too; what is skipped is the close-up and a second entry in
    // the list.
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"p.mp3"});
    EXPECT_EQ(play()->getChildByName("popup"), nullptr);
    EXPECT_EQ(data()->getItems(), std::vector<int>{300});
}

}  // namespace
}  // namespace view_test
