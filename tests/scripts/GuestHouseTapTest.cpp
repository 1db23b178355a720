// The guest house's tap steps: the keypad over the view's dials and the staged pictures.
#include <gtest/gtest.h>

#include "CountUpLabel.h"
#include "DataManager.h"
#include "GuestHouseActionManager.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using Sounds = std::vector<std::string>;

// Drives the guest house's tap steps and checks when each one completes, with what answer and with
// which sounds. The keypad tests type one key per tap and compare the dials with the passcode kept
// in DataManager; the others sample staged pictures at chosen times. Tests that go through a table
// rebuild the fixture for each row, because flags, passcode, recorded sounds and the frame count
// would otherwise carry over.
class GuestHouseTapTest : public ScriptTest {
protected:
    GuestHouseTapTest() : ScriptTest("guesthouse") {}

    // The same Completion can be given to several taps; its calls then add up, while answer and
    // frame are those of the latest.
    void tap(const std::string& key, MainSprite* view, Completion& done) {
        GuestHouseActionManager::getInstance()->touchAction(key, view, completion(done));
    }
    // Six dials match the length of the codes; other numbers test where the typing stops.
    FixtureView* keypad(int dials = 6) {
        FixtureView* view = makeView(15);
        for (int i = 0; i < dials; ++i)
            view->addDial();
        return view;
    }
    // The brackets make empty dials visible: after 1, 2 and 3 on six dials the text is
    // "[1][2][3][][][]".
    static std::string dialTexts(MainSprite* view) {
        std::string texts;
        for (CountUpLabel* dial : view->labelList)
            texts += "[" + dial->getString() + "]";
        return texts;
    }
};

// Each row types its keys one after the other; every press completes after its 0.05 s flash.
TEST_F(GuestHouseTapTest, TheKeypadJudgesItsTwoCodesOverTheDials) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        std::vector<std::string> keys;
        int dials;
        const char* dialsAfter;
        const char* passcodeAfter;
        bool lastAnswer;
        const char* lastSound;
    };
    // Code A needs flag 4 and stops counting once 5 is set; code B needs 13. A code that is
    // accepted stays on the dials and in the passcode, a refused one clears both. Typing stops at
    // six digits even where a seventh dial is free, and earlier if the view has fewer dials: three
    // dials take "123" and ignore 4 and 5. Keys that change nothing still click and complete.
    const Case cases[] = {
        {"answer A",
         {4},
         {"7", "3", "6", "2", "5", "1", "o"},
         6,
         "[7][3][6][2][5][1]",
         "736251",
         true,
         "pinpon.mp3"},
        {"answer A once flag 5 is set",
         {4, 5},
         {"7", "3", "6", "2", "5", "1", "o"},
         6,
         "[][][][][][]",
         "",
         false,
         "boo.mp3"},
        {"answer B",
         {13},
         {"6", "1", "4", "9", "3", "8", "o"},
         6,
         "[6][1][4][9][3][8]",
         "614938",
         true,
         "pinpon.mp3"},
        {"answer B without its flag",
         {4},
         {"6", "1", "4", "9", "3", "8", "o"},
         6,
         "[][][][][][]",
         "",
         false,
         "boo.mp3"},
        {"a seventh digit",
         {},
         {"1", "2", "3", "4", "5", "6", "7"},
         6,
         "[1][2][3][4][5][6]",
         "123456",
         false,
         "kacha.mp3"},
        {"a seventh digit on seven dials",
         {},
         {"1", "2", "3", "4", "5", "6", "7"},
         7,
         "[1][2][3][4][5][6][]",
         "123456",
         false,
         "kacha.mp3"},
        {"delete with nothing entered", {}, {"x"}, 6, "[][][][][][]", "", false, "kacha.mp3"},
        {"delete after three digits",
         {},
         {"1", "2", "3", "x"},
         6,
         "[1][2][][][][]",
         "12",
         false,
         "kacha.mp3"},
        {"a view of three dials", {}, {"1", "2", "3", "4", "5"}, 3, "[1][2][3]", "123", false, "kacha.mp3"},
        {"a key without its character", {}, {""}, 6, "[][][][][][]", "", false, "kacha.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has set up the fixture once already, so each row, the first included, tears down
        // before it builds anew; the flags go in after that.
        TearDown();
        SetUp();
        setFlags(c.flags);
        FixtureView* view = keypad(c.dials);
        Completion done;
        for (const std::string& character : c.keys) {
            // Taken before the press, so that each key is held to exactly one completion of its
            // own.
            const int calls = done.calls;
            const int pressed = frame();
            tap("reserve_" + character, view, done);
            // Twice the 0.05 s flash, so the press is complete before the next key is typed.
            advance(0.1f);
            EXPECT_EQ(done.calls, calls + 1) << character;
            EXPECT_NEAR(done.frame - pressed, framesOf(0.05f), 1) << character;
            // Compares addresses, not characters, so an earlier key equal to the last would still
            // be checked. The loop has to go by reference for this. Only the final press may
            // answer true, as an accepted code does.
            if (&character != &c.keys.back()) {
                EXPECT_FALSE(done.answer) << character;
            }
        }
        EXPECT_EQ(done.answer, c.lastAnswer);
        EXPECT_EQ(dialTexts(view), c.dialsAfter);
        EXPECT_EQ(DataManager::sharedManager()->getPasscode(), c.passcodeAfter);
        EXPECT_EQ(sounds().back(), c.lastSound);
    }
}

TEST_F(GuestHouseTapTest, AWrongCodeSaysSoBeforeItsFlash) {
    // With flag 5 set as well, code A is refused, which is the case wanted here.
    setFlags({4, 5});
    FixtureView* view = keypad();
    Completion done;
    for (const char* key : {"reserve_7", "reserve_3", "reserve_6", "reserve_2", "reserve_5", "reserve_1"}) {
        tap(key, view, done);
        advance(0.1f);
    }
    // Drops the clicks of the six digits, leaving only what "o" plays.
    app_->audio().clearCalls();
    tap("reserve_o", view, done);
    // Read before any frame has run: the click and the verdict both sound at the tap itself, in
    // this order.
    EXPECT_EQ(sounds(), (Sounds{"kacha.mp3", "boo.mp3"}));
    ASSERT_NE(view->getChildByName("sup_15_selected_o.png"), nullptr);
    advance(0.1f);
    EXPECT_EQ(view->getChildByName("sup_15_selected_o.png")->getOpacity(), 0) << "the flash is over";
}

TEST_F(GuestHouseTapTest, EveryStagedStepCompletesOnceWithItsSounds) {
    struct Case {
        const char* key;
        int view;
        std::vector<std::string> overlays;
        float seconds;
        Sounds sounds;
    };
    // The seconds are the expected time to the completion. The darts take 13.7 s with or without
    // the pig, but the three throwing sounds need it. The disks share one course whatever their
    // number, and so do "give" and "give_anything". An unknown key completes at 0 s.
    const Case cases[] = {
        {"give", 15, {}, 5.8f, {"manager_2.mp3"}},
        {"give_anything", 15, {}, 5.8f, {"manager_2.mp3"}},
        {"battery", 46, {}, 13.1f, {"p.mp3", "rock.mp3", "sa.mp3", "pig.mp3", "pinpon.mp3"}},
        {"darts",
         53,
         {"sup_53_pig.png"},
         13.7f,
         {"p.mp3", "paku.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "koto.mp3", "koto.mp3", "koto.mp3",
          "pinpon.mp3"}},
        {"darts", 53, {}, 13.7f, {"p.mp3", "paku.mp3", "koto.mp3", "koto.mp3", "koto.mp3", "pinpon.mp3"}},
        {"disk_0", 19, {}, 11, {"p.mp3", "printer_1.mp3", "pinpon.mp3", "pinpon.mp3"}},
        {"disk_1", 19, {}, 11, {"p.mp3", "printer_1.mp3", "pinpon.mp3", "pinpon.mp3"}},
        {"disk_7", 19, {}, 11, {"p.mp3", "printer_1.mp3", "pinpon.mp3", "pinpon.mp3"}},
        {"connect", 26, {}, 5, {"pinpon.mp3"}},
        {"error", 14, {}, 2.7f, {}},
        {"reserve", 15, {}, 0.05f, {"kacha.mp3"}},
        {"no_such_step", 14, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        FixtureView* view = makeView(c.view, c.overlays);
        Completion done;
        tap(c.key, view, done);
        // Runs 2 s past the expected end, so that a second completion or a stray sound would be
        // noticed.
        advance(c.seconds + 2);
        EXPECT_EQ(done.calls, 1);
        EXPECT_NEAR(done.frame, framesOf(c.seconds), 1);
        // The bare "reserve" counts as a keypad press without a character, so it is the one row
        // that answers false.
        EXPECT_EQ(done.answer, std::string(c.key) != "reserve");
        EXPECT_EQ(sounds(), c.sounds);
    }
}

TEST_F(GuestHouseTapTest, TheHandOverShowsWhatIsStillOut) {
    struct Case {
        std::vector<int> flags;
        std::vector<std::string> shown;
    };
    // The first row has nothing handed over and shows all three things. Flag 5 takes away the
    // apple card, and with 1 and 14 as well the table is empty.
    const Case cases[] = {
        {{}, {"sup_12_battery.png", "sup_12_card_apple.png", "sup_12_card_orange.png"}},
        {{5}, {"sup_12_battery.png", "sup_12_card_orange.png"}},
        {{1, 5, 14}, {}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        setFlags(c.flags);
        FixtureView* view = makeView(15);
        Completion done;
        tap("give", view, done);
        // The table is complete as soon as the tap is made, so its children are read before time
        // moves. The comparison includes their order.
        engine::Node* table = view->getChildByName("back_12.png");
        ASSERT_NE(table, nullptr);
        std::vector<std::string> shown;
        for (engine::Node* child : table->getChildren())
            shown.push_back(child->getName());
        EXPECT_EQ(shown, c.shown) << c.flags.size() << " flags";
        // At 5.8 s the tap completes, and the table must still be fully shown then.
        advance(5.8f);
        EXPECT_EQ(testing_support::HeadlessApp::displayedOpacity(table), 255);
    }
}

TEST_F(GuestHouseTapTest, TheDartsFlyFromThePigAndTheMarksFadeByTag) {
    FixtureView* view = makeView(53, {"sup_53_pig.png"});
    engine::Node* pig = view->getChildByName("sup_53_pig.png");
    Completion done;
    tap("darts", view, done);
    // The darts are children of the pig, so they lean with it, and their positions are in its
    // coordinates.
    ASSERT_EQ(pig->getChildrenCount(), 3u);
    // The pig leans back from 5 s on and snaps forward 2 s later.
    advance(6);
    EXPECT_NEAR(pig->getSkewX(), -10, 0.01f);
    advance(1.2f);
    EXPECT_NEAR(pig->getSkewX(), 0, 0.01f);
    // 7.7 s after the tap the three darts have flown to x = 150, beyond a picture width of 100.
    advance(0.5f);
    for (engine::Node* dart : pig->getChildren())
        EXPECT_NEAR(dart->getPositionX(), 150, 0.01f);
    // The clock now stands at 14.7 s, past the end at 13.7 s. The marks on the target have the
    // tags 0 to 2, and each must have faded out.
    advance(7);
    EXPECT_EQ(done.calls, 1);
    engine::Node* target = view->getChildByName("back_51.png");
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(target->getChildByTag(j)->getOpacity(), 0) << j;
}

TEST_F(GuestHouseTapTest, TheBatterySetsOffTwoWavesAndShowsViewFortyFiveAboveTheView) {
    FixtureView* view = makeView(46);
    Completion done;
    tap("battery", view, done);
    engine::Node* picture = view->getChildByName("back_45.png");
    ASSERT_NE(picture, nullptr);
    // One above the view's own order, so that the picture covers what the view shows.
    EXPECT_EQ(picture->getLocalZOrder(), view->getLocalZOrder() + 1);
    // With cascading on, whatever is placed on the picture fades together with it.
    EXPECT_TRUE(picture->isCascadeOpacityEnabled());
    // The waves start 1.2 s after the tap; the extra frame lets that step run.
    advance(1.2f + testing_support::HeadlessApp::FRAME);
    std::vector<engine::ParticleSystemQuad*> waves;
    for (engine::Node* child : view->getChildren()) {
        // Found by type, since the view has other children too, such as the picture.
        if (auto* wave = dynamic_cast<engine::ParticleSystemQuad*>(child))
            waves.push_back(wave);
    }
    ASSERT_EQ(waves.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // The two heights are 0.35 * 110 = 38.5 and 0.725 * 110 = 79.75. Each wave grows from 10
        // to 33 while its alpha runs down to 0.
        EXPECT_EQ(waves[i]->getPosition(), engine::Vec2(50, (0.35f + 0.375f * i) * 110)) << i;
        EXPECT_FLOAT_EQ(waves[i]->getDuration(), 7) << i;
        EXPECT_EQ(waves[i]->getTotalParticles(), 5) << i;
        EXPECT_FLOAT_EQ(waves[i]->getStartSize(), 10) << i;
        EXPECT_FLOAT_EQ(waves[i]->getEndSize(), 33) << i;
        EXPECT_FLOAT_EQ(waves[i]->getStartColor().g, 200) << i;
        EXPECT_FLOAT_EQ(waves[i]->getEndColor().a, 0) << i;
    }
}

TEST_F(GuestHouseTapTest, TheErrorMarkPopsBackToItsScale) {
    FixtureView* view = makeView(14);
    Completion done;
    tap("error", view, done);
    engine::Node* mark = view->getChildByName("sup_14_error.png");
    // The mark is at full size after 0.4 s. The 2.3 s below complete the 2.7 s of the step, when
    // it has shrunk back to a hundredth.
    advance(0.4f);
    EXPECT_NEAR(mark->getScale(), 1, 0.001f);
    EXPECT_EQ(mark->getOpacity(), 255);
    advance(2.3f);
    EXPECT_NEAR(mark->getScale(), 0.01f, 0.001f);
    EXPECT_EQ(done.calls, 1);
}

}  // namespace
}  // namespace script_test
