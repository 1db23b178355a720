/*
 * Each test puts one overlay on a bare scene, drives it with taps and simulated time, and checks
 * what it showed, called back, logged or left in the shared managers. The scene's first child
 * counts the touches that get through, so a test can tell whether an overlay swallows them.
 * Overlays are created directly, not reached through the game's screens. The waits around the taps
 * are part of what is tested, because some overlays ignore a touch that comes too early and some
 * stay for a moment after the tap that closes them.
 */
#include "ConfirmAlertLayer.h"
#include "CustomSwitch.h"
#include "DataManager.h"
#include "DescriptionLayer.h"
#include "HintLayer.h"
#include "InfoLayer.h"
#include "PromoteHintLayer.h"
#include "SettingDataManager.h"
#include "SettingScene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

class OverlaysTest : public ScreenTest {
protected:
    // The base class goes first: it creates the app that app() returns and sets the search paths
    // through which the atlas is found.
    void SetUp() override {
        ScreenTest::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameAtlas0.plist",
                                                                         "gameAtlas0.png");
        base = engine::Scene::create();
        app().runScene(base);
        // What lies below an overlay: it counts the touches that reach it.
        auto* below = engine::EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        // The floor joins the scene before any overlay, so an overlay added later with the same
        // order lies above it.
        auto* floor = engine::LayerColor::create();
        base->addChild(floor);
        floor->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, floor);
    }
    // A null overlay is recorded as a failure and handed back, since an ASSERT cannot be used in a
    // function that returns a value. The caller has to stop by itself before using the pointer.
    template <class T>
    T* show(T* overlay) {
        EXPECT_NE(overlay, nullptr);
        if (overlay)
            base->addChild(overlay);
        return overlay;
    }

    engine::Scene* base = nullptr;
    int touchesBelow = 0;
};

TEST_F(OverlaysTest, TheNoticeOffersCloseOrCloseAndOK) {
    struct Case {
        const char* name;
        ConfirmAlertType type;
        bool hasOK;
    };
    // The 7 stands for a value outside the two named types: it must give the same two buttons as
    // type 2, so only type 1 goes without OK.
    const Case cases[] = {{"type 1", ConfirmAlertTypeClose, false},
                          {"type 2", ConfirmAlertTypeCloseAndOK, true},
                          {"another value", static_cast<ConfirmAlertType>(7), true}};
    for (const Case& c : cases) {
        // Starting at -1 keeps a callback that never came from passing as CLOSE, whose number is
        // 0.
        int answered = -1;
        auto* notice = show(ConfirmAlertLayer::create(c.type, "Message", [&answered](engine::Ref* alert) {
            answered = static_cast<CustomAlert*>(alert)->getSelectedButtonNum();
        }));
        ASSERT_NE(notice, nullptr) << c.name;
        EXPECT_NE(findLabel(notice, "INFORMATION"), nullptr) << c.name;
        EXPECT_NE(findButton(notice, "CLOSE"), nullptr) << c.name;
        EXPECT_EQ(findButton(notice, "OK") != nullptr, c.hasOK) << c.name;
        app().advance(0.5f);
        tapNode(findButton(notice, c.hasOK ? "OK" : "CLOSE"));
        app().advance(1.0f);
        EXPECT_EQ(answered, c.hasOK ? 1 : 0) << c.name;
        EXPECT_EQ(findIn<ConfirmAlertLayer>(base), nullptr) << c.name;
    }
    // One line for each of the three cases: an answered notice must be released, not just taken
    // off the scene.
    EXPECT_EQ(app().logs().count("Customレイヤーを解放する。"), 3);
}

// opensOn serves as two expectations. With both sounds playing, the switch opens on and the tap
// must set both stop flags to true; with only the effects stopped, it opens off and the tap must
// set both to false. So after the tap each flag equals opensOn, and a mixed setting ends up
// uniform.
TEST_F(OverlaysTest, TheSoundSwitchMutesAndUnmutesMusicAndEffectsTogether) {
    struct Case {
        const char* name;
        bool stopSE;
        bool stopBGM;
        bool opensOn;
    };
    const Case cases[] = {{"sound on", false, false, true}, {"effects off, music on", true, false, false}};
    SettingDataManager* settings = SettingDataManager::sharedManager();
    for (const Case& c : cases) {
        settings->setStopSe(c.stopSE);
        settings->setStopBgm(c.stopBGM);
        auto* info = show(InfoLayer::create());
        auto* soundSwitch = findIn<CustomSwitch>(info);
        ASSERT_NE(soundSwitch, nullptr) << c.name;
        EXPECT_EQ(soundSwitch->isOn(), c.opensOn) << c.name;
        app().advance(0.5f);
        tapNode(findIn<engine::MenuItemSprite>(soundSwitch));
        EXPECT_EQ(settings->getStopSe(), c.opensOn) << c.name;
        EXPECT_EQ(settings->getStopBgm(), c.opensOn) << c.name;
        // Nothing closes the panel here, so it is removed by hand before the next case puts up its
        // own.
        info->removeFromParent();
    }
}

TEST_F(OverlaysTest, TheInformationPanelSwallowsTouchesOpensTheLinkAndClosesOnlyWithClose) {
    auto* info = show(InfoLayer::create());
    app().advance(0.3f);
    EXPECT_EQ(info->getOpacity(), 80);
    // The switch is never smaller than 45 points, even where the rows' text is smaller.
    ASSERT_NE(findIn<CustomSwitch>(info), nullptr);
    EXPECT_GE(findIn<CustomSwitch>(info)->getSwitchSize().height, 45);

    // A tap in the corner must neither reach the floor nor close the panel.
    app().tap(engine::Vec2(10, 10));
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_NE(findIn<InfoLayer>(base), nullptr);

    // Both reads are made for their side effect: they discard the calls and sounds so far, so the
    // checks below see only what the link does.
    javaCalls({});
    effectsPlayed();
    tapNode(findIn<engine::MenuItemLabel>(info));
    EXPECT_EQ(javaCalls({"openUrl"}),
              (std::vector<std::string>{"openUrl|https://play.google.com/store/apps/developer?id=Vostrel"}));
    EXPECT_TRUE(effectsPlayed().empty());
    app().advance(0.5f);
    EXPECT_NE(findIn<InfoLayer>(base), nullptr);

    tapNode(findButton(info, "CLOSE"));
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"click.mp3"}));
    // The two steps bracket the closing: the panel is still there about 0.1 s after the tap and
    // gone by about 0.2 s.
    app().advance(0.1f);
    EXPECT_NE(findIn<InfoLayer>(base), nullptr);
    app().advance(0.1f);
    EXPECT_EQ(findIn<InfoLayer>(base), nullptr);
    EXPECT_TRUE(app().logged("Infoレイヤーを解放する。"));
}

TEST_F(OverlaysTest, TheHowToPlayClosesOnTheFirstTouchAfterItsFadeAndCallsBackOnce) {
    int closed = 0;
    auto* description = show(DescriptionLayer::create([&closed](engine::Ref*) { ++closed; }, 240));
    EXPECT_EQ(javaCalls({"hideAllPanelAd"}).size(), 1u);
    EXPECT_NE(findLabel(description, "Tap to look around"), nullptr);
    EXPECT_NE(findLabel(description, "Hints are in the menu"), nullptr);

    // This tap comes halfway through the fade and must be ignored. At 1.1 s the layer has reached
    // the opacity given to create, 240, and is still there.
    app().advance(0.5f);
    app().tap(engine::Vec2(100, 100));
    app().advance(0.6f);
    EXPECT_EQ(description->getOpacity(), 240);
    EXPECT_NE(findIn<DescriptionLayer>(base), nullptr);
    EXPECT_EQ(touchesBelow, 0);

    // The first tap after the fade starts the closing. The second, 0.3 s later, must neither reach
    // the floor nor start it again: the callback is still due after 0.6 s, and by 0.75 s it has
    // come exactly once.
    app().tap(engine::Vec2(100, 100));
    app().advance(0.3f);
    app().tap(engine::Vec2(100, 100));
    EXPECT_EQ(touchesBelow, 0);
    app().advance(0.3f);
    EXPECT_EQ(closed, 0);
    app().advance(0.15f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(findIn<DescriptionLayer>(base), nullptr);
}

TEST_F(OverlaysTest, TheHowToPlayOfTheFirstStartIsLessDark) {
    // Without arguments the layer fades to 150 instead of the 240 that the test above passes in.
    auto* description = show(DescriptionLayer::create());
    app().advance(1.1f);
    EXPECT_EQ(description->getOpacity(), 150);
}

TEST_F(OverlaysTest, TheHintOfferNumbersTheHintsAndEndsWithTheAnswer) {
    struct Case {
        const char* name;
        std::vector<int> setFlags;
        std::vector<std::string> buttons;
    };
    // Flag 1 has one hint; flag 2 has three.
    const Case cases[] = {{"one hint", {}, {"Hint_1"}}, {"three hints", {1}, {"Hint_1", "Hint_2", "Answer"}}};
    for (const Case& c : cases) {
        DataManager* data = DataManager::sharedManager();
        // Flags live in the shared manager, so each case starts from cleared data whatever the
        // case before it set.
        data->resetAllData(false);
        for (int flag : c.setFlags)
            data->setEnableFlag(flag);
        auto* offer = show(PromoteHintLayer::create(nullptr));
        EXPECT_EQ(offer->createButtonTexts(), c.buttons) << c.name;
        for (const std::string& text : c.buttons)
            EXPECT_NE(findButton(offer, text), nullptr) << c.name << " " << text;
        EXPECT_NE(findLabel(offer, "Show the hint"), nullptr) << c.name;
        offer->removeFromParent();
    }
}

TEST_F(OverlaysTest, TheOfferClosesAtOnceFromItsCornerWithTheCancelMark) {
    int calls = 0;
    bool cancelled = false;
    show(PromoteHintLayer::create([&](engine::Ref* alert) {
        ++calls;
        cancelled = static_cast<PromoteHintLayer*>(alert)->getIsTapCancel();
    }));
    app().advance(0.5f);
    engine::Node* corner = app().findNode(PromoteHintLayer::kCloseButtonName);
    ASSERT_NE(corner, nullptr);
    // No time is advanced after this tap beyond what tapNode does itself, so the callback and the
    // removal must both have happened by then.
    tapNode(corner);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(findIn<PromoteHintLayer>(base), nullptr);
}

TEST_F(OverlaysTest, TheHintViewShowsThePlaceAndTheChosenHintAndCountsNothing) {
    DataManager* data = DataManager::sharedManager();
    data->setEnableFlag(1);
    // The index chosen here decides both the message shown and the number in the analytics name,
    // HintMovie_2.
    data->setTemporaryHintIndex(2);
    javaCalls({});
    auto* hint = show(HintLayer::create(nullptr));
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(findLabel(hint, "HINT"), nullptr);
    EXPECT_NE(findLabel(hint, data->getHintMessage(2)), nullptr);
    EXPECT_NE(findButton(hint, "CLOSE"), nullptr);
    EXPECT_EQ(javaCalls({"analyticsWithName"}),
              (std::vector<std::string>{"analyticsWithName|HintMovie_2_christmas",
                                        "analyticsWithName|HintMovie_Total_christmas"}));
    // Creating the view reports to analytics, but it must not raise the hint record or mark the
    // hint as released.
    EXPECT_EQ(data->getRecordData(RecordTypeHint).asInt(), 0);
    EXPECT_FALSE(data->isReleasedHint(2));
}

}  // namespace
}  // namespace screens_test
