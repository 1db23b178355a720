// The Tokyo room's tap steps, the piano code with its blind, and the ending.
#include <gtest/gtest.h>

#include "Common.h"
#include "DataManager.h"
#include "TokyoActionManager.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using Sounds = std::vector<std::string>;
using testing_support::HeadlessApp;

// Sends keys through touchAction and watches the callback. A Completion gathers the number of
// calls, the answer and the frame of the call, so a test can tell a late, missing or repeated
// completion apart.
class TokyoTapTest : public ScriptTest {
protected:
    TokyoTapTest() : ScriptTest("tokyo") {}

    // The result arrives in done only as time advances, so done has to outlive the steps that
    // follow the tap.
    void tap(const std::string& key, MainSprite* view, Completion& done) {
        TokyoActionManager::getInstance()->touchAction(key, view, completion(done));
    }
    // Supplies the four key pictures that a press hides for a moment. Keys beyond 3 have no
    // picture here.
    FixtureView* piano() {
        return makeView(36, {"sup_36_0.png", "sup_36_1.png", "sup_36_2.png", "sup_36_3.png"});
    }
};

TEST_F(TokyoTapTest, EveryStepCompletesOnceWithItsSounds) {
    const Sounds twists = {"kacha_1.mp3", "kacha_1.mp3", "kacha_1.mp3"};
    const Sounds driver = {"p.mp3",       "kacha_1.mp3", "kacha_1.mp3", "kacha_1.mp3",
                           "kacha_1.mp3", "kacha_1.mp3", "kacha_1.mp3", "pinpon.mp3"};
    // The driver row appears twice, with its parts and with an empty view, and expects the same
    // time and sounds: missing sprites must not stall the step. The unknown key at the end has to
    // complete at once and in silence, or its tap would never finish.
    const std::vector<TapCase> cases = {
        {"printer",
         24,
         {},
         9,
         {"p.mp3", "printer_0.mp3", "printer_0.mp3", "printer_0.mp3", "printer_0.mp3", "printer_0.mp3",
          "printer_1.mp3"}},
        {"light_3", 9, {}, 0.8f, {"kacha.mp3"}},
        {"light_x", 9, {}, 0.8f, {"kacha.mp3"}},
        {"light", 9, {}, 0.8f, {"kacha.mp3"}},
        {"catfood", 11, {}, 5.5f, {"p.mp3", "sa.mp3", "sa.mp3", "cat_0.mp3", "pinpon.mp3"}},
        {"driver", 29, {"sup_29_screw_0.png", "sup_29_screw_1.png", "sup_29_cover.png"}, 4.2f, driver},
        {"driver", 29, {}, 4.2f, driver},
        {"mouse", 6, {}, 3, {"p.mp3", "pinpon.mp3"}},
        {"no_such_step", 9, {}, 0, {}},
    };
    // The shared helper supplies the view and a ready callback for each row, so this calls
    // touchAction directly instead of going through tap, which wraps a Completion.
    expectTapsComplete(cases, [](auto& key, auto view, auto& done) {
        TokyoActionManager::getInstance()->touchAction(key, view, done);
    });
}

TEST_F(TokyoTapTest, ThePrinterFeedsItsPaperInNineSeconds) {
    FixtureView* view = makeView(24);
    Completion done;
    tap("printer", view, done);
    engine::Node* first = view->getChildByName("anim_24_paper_0.png");
    engine::Node* second = view->getChildByName("anim_24_paper_1.png");
    advance(9);
    EXPECT_NEAR(first->getPositionY(), 55 - 16.5f, 0.01f);
    // 0.32768 is 0.8 to the fifth power, matching the five printer_0.mp3 sounds in the table
    // above: each feed shrinks the first sheet's height to 0.8 of what it was. The width stays at
    // 1.
    EXPECT_NEAR(first->getScaleY(), 0.32768f, 0.0001f);
    EXPECT_FLOAT_EQ(first->getScaleX(), 1);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_NEAR(second->getPositionY(), 55 - 22, 0.01f);
    EXPECT_EQ(second->getOpacity(), 255);
}

TEST_F(TokyoTapTest, ALightKeyShowsTheLightOfItsDigit) {
    struct Case {
        const char* key;
        const char* light;
    };
    // Anything but a digit after the underscore falls back to light 0, as does an empty rest.
    // "lightning" shows that a key needs only to begin with "light" to be taken as a light key.
    const Case cases[] = {{"light_3", "light_3.png"},
                          {"light_x", "light_0.png"},
                          {"light_", "light_0.png"},
                          {"lightning", "light_0.png"}};
    for (const Case& c : cases) {
        FixtureView* view = makeView(9);
        Completion done;
        tap(c.key, view, done);
        engine::Node* light = view->getChildByName(c.light);
        ASSERT_NE(light, nullptr) << c.key;
        // The light is full at 0.4 s and dark again at 0.8 s, the length of the whole step.
        advance(0.4f);
        EXPECT_EQ(light->getOpacity(), 255) << c.key;
        advance(0.4f);
        EXPECT_EQ(light->getOpacity(), 0) << c.key;
        view->removeFromParent();
    }
}

TEST_F(TokyoTapTest, TheScrewdriverTakesOutTheScrewsAndShowsThePlug) {
    FixtureView* view = makeView(29, {"sup_29_screw_0.png", "sup_29_screw_1.png", "sup_29_cover.png"});
    Completion done;
    tap("driver", view, done);
    // Screw 1 comes out before screw 0. A null lookup means that the sprite was removed from the
    // view, not just faded, whereas the cover stays as a child with opacity 0 at the end. The
    // three waits add up to the step's 4.2 s.
    advance(1.4f);
    EXPECT_EQ(view->getChildByName("sup_29_screw_1.png"), nullptr);
    EXPECT_NE(view->getChildByName("sup_29_screw_0.png"), nullptr);
    advance(1.7f);
    EXPECT_EQ(view->getChildByName("sup_29_screw_0.png"), nullptr);
    EXPECT_NEAR(view->getChildByName("anim_29_driver.png")->getPositionY(), 55 + 45.925f, 0.01f);
    advance(1.1f);
    EXPECT_EQ(view->getChildByName("sup_29_plug.png")->getOpacity(), 255);
    EXPECT_EQ(view->getChildByName("sup_29_cover.png")->getOpacity(), 0);
}

TEST_F(TokyoTapTest, TheMouseRevealsTheScreenAndRunsOnAfterTheTap) {
    FixtureView* view = makeView(6);
    // The wheel decoration must run first, since it adds the sprite that is looked up below.
    // Without flag 26 it leaves the wheel standing still, so the turning measured here comes from
    // the tap alone.
    TokyoActionManager::getInstance()->backAction("wheel", view);
    Completion done;
    tap("mouse", view, done);
    engine::Node* wheel = view->getChildByName("sup_6_rotate.png");
    advance(3);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(view->getChildByName("sup_6_screen.png")->getOpacity(), 255);
    // At 10 s the wheel has made ten turns, one a second, although the tap completed at 3 s. The
    // turning therefore does not hold up the player.
    advance(7);
    EXPECT_NEAR(wheel->getRotation(), -3600, 1);
    // The clock is at 101 s. A wheel still turning would read -36360, so -36000 shows that it
    // stopped after 100 turns.
    advance(91);
    EXPECT_NEAR(wheel->getRotation(), -36000, 1) << "and stops after 100 s";
    EXPECT_EQ(done.calls, 1);
}

// Each row presses its keys one after the other; every press completes with done(true).
TEST_F(TokyoTapTest, ThePianoTakesItsCodeAndOpensTheBlind) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        std::vector<std::string> keys;
        const char* passcodeAfter;
        bool blind;
    };
    const std::vector<std::string> answer = {"piano_3", "piano_2", "piano_0",
                                             "piano_0", "piano_1", "piano_3"};
    std::vector<std::string> onceMore = answer;
    onceMore.push_back("piano_1");
    // A right code stays in the passcode and a wrong sixth key empties it, as does the right code
    // once flag 27 is set. Shorter entries stay as they are. A key without a digit enters 0, and 9
    // is entered although it has no note. A seventh key after success is appended and opens
    // nothing.
    const Case cases[] = {
        {"the answer", {}, answer, "320013", true},
        {"the answer once flag 27 is set", {27}, answer, "", false},
        {"a wrong code", {}, {"piano_3", "piano_2", "piano_0", "piano_0", "piano_1", "piano_2"}, "", false},
        {"five keys", {}, {"piano_3", "piano_2", "piano_0", "piano_0", "piano_1"}, "32001", false},
        {"a key after the code was solved", {}, onceMore, "3200131", true},
        {"a key that is not a digit", {}, {"piano_x"}, "0", false},
        {"a key without a note", {}, {"piano_9"}, "9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setFlags(c.flags);
        FixtureView* view = piano();
        Completion done;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // The blind opens on the sixth press, index 5. The seventh press of the longer row is
            // an ordinary one and gets the short wait.
            const bool opensBlind = c.blind && i == answer.size() - 1;
            const int pressed = frame();
            tap(c.keys[i], view, done);
            // Waits a tenth of a second longer than the completion should take, so that a second,
            // unwanted call would have time to show up in the count.
            advance(opensBlind ? 6.2f : 0.2f);
            EXPECT_EQ(done.calls, static_cast<int>(i) + 1) << c.keys[i];
            EXPECT_TRUE(done.answer) << c.keys[i];
            // An ordinary press takes 0.1 s, and the solving press adds the blind's 6 s to that.
            // One frame either way is allowed.
            EXPECT_NEAR(done.frame - pressed, framesOf(opensBlind ? 6.1f : 0.1f), 1) << c.keys[i];
        }
        EXPECT_EQ(DataManager::sharedManager()->getPasscode(), c.passcodeAfter);
        // The view must hold flag 27 exactly once, also in the row that presses another key after
        // the code was solved.
        EXPECT_EQ(view->pendingFlagIDs, c.blind ? std::vector<int>{27} : std::vector<int>{});
        EXPECT_EQ(played("pinpon.mp3"), c.blind ? 2 : 0);
        EXPECT_EQ(played("sa.mp3"), c.blind ? 1 : 0);
    }
    // The loop ends without a TearDown, so the last row's fixture is still up. That row is the one
    // pressing key 9, whose missing note is what the message reports.
    EXPECT_TRUE(app_->logged("鍵盤 9 の音はありません"));
}

TEST_F(TokyoTapTest, APianoKeyPlaysItsNoteAndHidesItsKeyForATenthOfASecond) {
    struct Case {
        const char* key;
        const char* overlay;
        Sounds sounds;
    };
    // A null overlay marks a key with neither note nor picture. It must still complete, or the
    // piano would stay blocked after the press.
    const Case cases[] = {
        {"piano_0", "sup_36_0.png", {"fa.mp3"}},   {"piano_1", "sup_36_1.png", {"si.mp3"}},
        {"piano_2", "sup_36_2.png", {"mi_1.mp3"}}, {"piano_3", "sup_36_3.png", {"ra_1.mp3"}},
        {"piano_", "sup_36_0.png", {"fa.mp3"}},    {"piano_7", nullptr, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        FixtureView* view = piano();
        Completion done;
        tap(c.key, view, done);
        // No time has passed since the tap, so the note has to start within the call itself.
        EXPECT_EQ(sounds(), c.sounds);
        if (c.overlay) {
            EXPECT_EQ(view->getChildByName(c.overlay)->getOpacity(), 0);
            advance(0.1f + HeadlessApp::FRAME);
            EXPECT_EQ(view->getChildByName(c.overlay)->getOpacity(), 255);
        }
        // For a key without an overlay this is the only time that passes, and the press needs it
        // to complete.
        advance(0.2f);
        EXPECT_EQ(done.calls, 1);
    }
}

TEST_F(TokyoTapTest, TheBlindOpensAndTheSceneFadesAway) {
    FixtureView* view = piano();
    Completion done;
    TokyoActionManager::getInstance()->blindAction(view, completion(done));
    engine::Node* room = view->getChildByName("back_43.png");
    engine::Node* opened = view->getChildByName("sup_43_open.png");
    ASSERT_NE(room, nullptr);
    // With cascading on, the room's fade also reaches its child. The opened blind is a child of
    // the view instead, so its opacity is checked separately at the end.
    EXPECT_TRUE(room->isCascadeOpacityEnabled());
    ASSERT_EQ(room->getChildrenCount(), 1u);
    // The sequence has three parts of 2 s: the room is in view, then the opened blind has replaced
    // the room's child, then both have faded and the callback runs.
    advance(2);
    EXPECT_EQ(room->getOpacity(), 255);
    advance(2);
    EXPECT_EQ(opened->getOpacity(), 255);
    EXPECT_EQ(room->getChildren()[0]->getOpacity(), 0);
    EXPECT_EQ(done.calls, 0);
    advance(2);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(room->getOpacity(), 0);
    EXPECT_EQ(opened->getOpacity(), 0);
}

// These steps have no fixed length, which keeps them out of the table of timed taps. They last
// until the story is closed.
TEST_F(TokyoTapTest, TheStoriesCompleteWhenTheyClose) {
    for (const char* key : {"apple", "dontopen"}) {
        FixtureView* view = makeView(9);
        Completion done;
        tap(key, view, done);
        advance(1);
        EXPECT_EQ(done.calls, 0) << key;
        EXPECT_EQ(readStory(2), std::string("Story ") + key + ".");
        EXPECT_EQ(done.calls, 1) << key;
        EXPECT_TRUE(done.answer) << key;
        view->removeFromParent();
    }
}

TEST_F(TokyoTapTest, TheEndingFliesTheHelicopterThroughFourStoriesToTheClearScene) {
    // Music has to be playing beforehand, or the check for silence during the alarm would prove
    // nothing.
    Common::playBGM("bgm.mp3");
    FixtureView* view = makeView(47);
    Completion done;
    tap("clear", view, done);
    EXPECT_EQ(readStory(2), "Story ending.");
    EXPECT_FALSE(app_->audio().isBackgroundMusicPlaying()) << "the alarm rings in silence";
    engine::Node* alarm = view->getChildByName("anim_47_light.png");
    ASSERT_NE(alarm, nullptr);
    advance(0.5f + HeadlessApp::FRAME);
    EXPECT_EQ(sounds().back(), "alarm.mp3");
    EXPECT_EQ(readStory(3), "Story ending1.");
    engine::Node* back = view->getChildByName("anim_5_back.png");
    ASSERT_NE(back, nullptr);
    // With cascading off, a change in the background's opacity leaves its children alone, so the
    // helicopter keeps its own.
    EXPECT_FALSE(back->isCascadeOpacityEnabled());
    ASSERT_EQ(back->getChildrenCount(), 2u);
    engine::Node* helicopter = back->getChildren()[0];
    EXPECT_EQ(helicopter->getPosition(), engine::Vec2(50, 110));
    EXPECT_EQ(helicopter->getOpacity(), 255);
    advance(2.1f);
    EXPECT_EQ(view->getChildByName("anim_47_light.png"), nullptr) << "the alarm light removed itself";
    EXPECT_EQ(readStory(4), "Story ending2.");
    EXPECT_EQ(music(), "bgm_ending.mp3");
    EXPECT_TRUE(app_->audio().isBackgroundMusicPlaying());
    // Waits for the story but leaves it open, so that the sprites can be checked at that moment.
    // The readStory(0) below then finds it without further waiting.
    ASSERT_NE(waitForStory(20), nullptr);
    EXPECT_EQ(back->getChildrenCount(), 0u) << "the helicopter and the cover are gone";
    engine::Node* far = view->getChildByName("heri_3.png");
    ASSERT_NE(far, nullptr);
    EXPECT_NEAR(far->getScale(), 0.01f, 0.001f);
    EXPECT_NEAR(far->getPositionY(), 77, 0.01f);
    EXPECT_EQ(readStory(0), "Story ending3.");
    // The ending leaves through a scene change rather than the tap's callback, so the count must
    // still be 0 afterwards.
    expectFadeToClearScene(5);
    EXPECT_EQ(done.calls, 0) << "the ending never completes its tap";
}

}  // namespace
}  // namespace script_test
