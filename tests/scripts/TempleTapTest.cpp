// The temple's tap steps: the match and its switch, the towel, the coins, the pig keys' code,
// the cloud and the tanuki.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "SwitchSprite.h"
#include "TempleActionManager.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using Sounds = std::vector<std::string>;

// Feeds keys to the temple's tap steps and records how they answer. The expected positions fit a
// view of 100 by 110: its centre is (50, 55), and 5.5 is 0.05 of its height.
class TempleTapTest : public ScriptTest {
protected:
    TempleTapTest() : ScriptTest("temple") {}

    // One record may serve several taps: calls then adds up and answer is that of the latest.
    void tap(const std::string& key, MainSprite* view, Completion& done) {
        TempleActionManager::getInstance()->touchAction(key, view, completion(done));
    }
    // Builds a two-state switch by hand and enters it in switchList, where the match step finds
    // it. It may return null, which the caller has to check.
    static SwitchSprite* addSwitch(MainSprite* view) {
        engine::ValueMap entry;
        entry["count"] = engine::Value(2);
        SwitchSprite* piece = SwitchSprite::create(entry, engine::Value(), "candle_switch", 0);
        if (!piece)
            return nullptr;
        view->addChild(piece);
        // The list's own reference, besides the one the view holds for its child.
        piece->retain();
        view->switchList.push_back(piece);
        return piece;
    }
    // Looks at direct children only and keeps their order, so the tests can tell systems apart by
    // index.
    static std::vector<engine::ParticleSystemQuad*> particles(MainSprite* view) {
        std::vector<engine::ParticleSystemQuad*> found;
        for (engine::Node* child : view->getChildren())
            if (auto* system = dynamic_cast<engine::ParticleSystemQuad*>(child))
                found.push_back(system);
        return found;
    }
};

TEST_F(TempleTapTest, EveryStepCompletesOnceWithItsSounds) {
    const Sounds coin = {"p.mp3", "hyu.mp3", "chalin.mp3", "horror.mp3", "pinpon.mp3"};
    // Rows without overlays show that a step still completes when the picture it works on is
    // absent. A bare "money_" runs as long as money_0, and an unknown key answers true at once
    // without a sound, so a tap is never left waiting.
    const std::vector<TapCase> cases = {
        {"towel", 23, {"sup_23_stain.png"}, 3.5f, {"p.mp3", "goshigoshi.mp3", "pinpon.mp3"}},
        {"towel", 23, {}, 3.5f, {"p.mp3", "goshigoshi.mp3", "pinpon.mp3"}},
        {"money_0", 29, {}, 15.5f, coin},
        {"money_1", 29, {}, 15.5f, coin},
        {"money_2", 29, {}, 14.2f, coin},
        {"money_", 29, {}, 15.5f, coin},
        {"cloud", 41, {"sup_41_none.png"}, 1.6f, {"pig_1.mp3"}},
        {"cloud", 41, {}, 1.6f, {"pig_1.mp3"}},
        {"tanuki", 5, {}, 5, {"magic07.mp3", "pinpon.mp3"}},
        {"no_such_step", 5, {}, 0, {}},
    };
    expectTapsComplete(cases, [](auto& key, auto view, auto& done) {
        TempleActionManager::getInstance()->touchAction(key, view, done);
    });
}

TEST_F(TempleTapTest, TheMatchTurnsTheFirstSwitchAfterTwoSeconds) {
    FixtureView* view = makeView(9);
    SwitchSprite* piece = addSwitch(view);
    ASSERT_NE(piece, nullptr);
    // A second switch in the list, to show that the step leaves it alone.
    ASSERT_NE(addSwitch(view), nullptr);
    Completion done;
    tap("match", view, done);
    ASSERT_EQ(particles(view).size(), 1u);
    // 0.85 of the view's height of 110.
    EXPECT_NEAR(particles(view)[0]->getPositionY(), 93.5f, 0.01f);
    EXPECT_FLOAT_EQ(particles(view)[0]->getStartSize(), 4);
    // Stops at frame 119, one short of the 2 s; the two frames further down lead to 121, one past
    // it. The turn and the completion must both fall in between.
    advance(2 - testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(piece->getIndex(), 0);
    EXPECT_EQ(done.calls, 0);
    advance(2 * testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(piece->getIndex(), 1);
    EXPECT_EQ(view->switchList[1]->getIndex(), 0) << "only the first";
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.answer);
    EXPECT_EQ(sounds(), (Sounds{"huo.mp3", "pinpon.mp3"}));
}

// Without a switch the step only logs that there is none, and it still answers true.
TEST_F(TempleTapTest, AMatchInAViewWithoutASwitchStillEnds) {
    FixtureView* view = makeView(9);
    Completion done;
    tap("match", view, done);
    advance(2.1f);
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.answer);
    EXPECT_TRUE(app_->logged("スイッチがありません"));
}

TEST_F(TempleTapTest, TheTowelWipesTheStainAwayAndShowsTheHint) {
    FixtureView* view = makeView(23, {"sup_23_stain.png"});
    Completion done;
    tap("towel", view, done);
    // Fetched straight after the tap, so the step must add the towel at once and not on a later
    // frame.
    engine::Node* towel = view->getChildByName("anim_23_0.png");
    advance(0.7f + 0.25f);
    EXPECT_NEAR(towel->getPositionY(), 55 + 5.5f, 0.01f);
    EXPECT_NEAR(towel->getPositionX(), 50 + 1.25f, 0.01f) << "sideways while it scrubs";
    // Brings the clock to 3.5 s, the time at which the towel step completes in the table of steps.
    advance(2.55f);
    EXPECT_EQ(view->getChildByName("sup_23_stain.png")->getOpacity(), 0);
    EXPECT_EQ(view->getChildByName("sup_23_hint.png")->getOpacity(), 255);
    EXPECT_NEAR(towel->getPositionY(), 55 - 5.5f, 0.01f) << "the scrub ends half a stroke low";
}

TEST_F(TempleTapTest, EachCoinShowsItsOwnPictureOfAnotherView) {
    struct Case {
        const char* key;
        const char* coin;
        std::vector<std::string> pictures;
    };
    // A digit beyond the three coins gets the last one and does not wrap round: 7 modulo 3 would
    // be 1, the 100 yen coin. A key without a digit counts as 0.
    const Case cases[] = {
        {"money_0", "sup_29_5yen.png", {"back_36.png"}},
        {"money_1", "sup_29_100yen.png", {"back_26.png"}},
        {"money_7", "sup_29_500yen.png", {"back_48.png", "sup_48_mark.png"}},
        {"money_x", "sup_29_5yen.png", {"back_36.png"}},
        {"money", "sup_29_5yen.png", {"back_36.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        FixtureView* view = makeView(29);
        Completion done;
        tap(c.key, view, done);
        engine::Node* coin = view->getChildByName(c.coin);
        ASSERT_NE(coin, nullptr);
        // The coin starts at 0.4 of the height, 44 of 110.
        EXPECT_NEAR(coin->getPositionY(), 44, 0.01f);
        for (const std::string& picture : c.pictures)
            EXPECT_NE(view->getChildByName(picture), nullptr) << picture;
        // The coin drops by 0.05 h, then flies up by 0.25 h, halved and gone.
        advance(2.5f);
        // 44 - 5.5 + 27.5 = 66, reached 2.5 s after the tap.
        EXPECT_NEAR(coin->getPositionY(), 44 - 5.5f + 27.5f, 0.01f);
        EXPECT_NEAR(coin->getScale(), 0.5f, 0.001f);
        EXPECT_EQ(coin->getOpacity(), 0);
        // The Buddha's candles flare a second after it has faded in.
        advance(1 + 2.5f + 1 + 2 * testing_support::HeadlessApp::FRAME);
        // The clock stands two frames past 7 s, just after the flames were due; they must still be
        // children of the view to be counted.
        const auto fires = particles(view);
        ASSERT_EQ(fires.size(), 2u);
        EXPECT_NEAR(fires[0]->getPositionX(), 45.5f, 0.01f);
        EXPECT_EQ(fires[0]->getStartColor().r, 100);
        EXPECT_EQ(fires[0]->getStartColor().a, 150);
        EXPECT_NEAR(fires[1]->getPositionX(), 55.5f, 0.01f);
        // At 12 s the Buddha has been taken out of the view, and the picture this coin reveals is
        // fully shown.
        advance(5);
        EXPECT_EQ(view->getChildByName("anim_buddha.png"), nullptr) << "removed";
        EXPECT_EQ(view->getChildByName(c.pictures[0])->getOpacity(), 255);
        // At 18 s even the longest coin step, 15.5 s, is over: the picture has faded out again,
        // and the view is left as it was.
        advance(6);
        EXPECT_EQ(done.calls, 1);
        EXPECT_EQ(view->getChildByName(c.pictures[0])->getOpacity(), 0);
    }
}

// Each row presses its keys one after the other; only the last press can solve the code.
TEST_F(TempleTapTest, ThePigKeysTakeTheirSixDigitCode) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        std::vector<std::string> keys;
        // The digits held after the last press, which is also what the log must show.
        const char* passcodeAfter;
        bool lastAnswer;
    };
    // Six digits fill the code and the next press starts a new one. So 1, 5, 8, 7, 1, 4, 6 leaves
    // "6", although its last six keys spell the answer, while six wrong digits followed by the
    // full answer do solve it. With flag 32 set the right digits are still taken but answer false.
    // A key without a digit enters 0.
    const Case cases[] = {
        {"the answer", {}, {"pig_5", "pig_8", "pig_7", "pig_1", "pig_4", "pig_6"}, "587146", true},
        {"the answer once flag 32 is set",
         {32},
         {"pig_5", "pig_8", "pig_7", "pig_1", "pig_4", "pig_6"},
         "587146",
         false},
        {"a wrong code", {}, {"pig_5", "pig_8", "pig_7", "pig_1", "pig_4", "pig_5"}, "587145", false},
        {"five digits", {}, {"pig_5", "pig_8", "pig_7", "pig_1", "pig_4"}, "58714", false},
        {"a seventh press begins anew",
         {},
         {"pig_1", "pig_5", "pig_8", "pig_7", "pig_1", "pig_4", "pig_6"},
         "6",
         false},
        {"the answer after six wrong digits",
         {},
         {"pig_1", "pig_1", "pig_1", "pig_1", "pig_1", "pig_1", "pig_5", "pig_8", "pig_7", "pig_1", "pig_4",
          "pig_6"},
         "587146",
         true},
        {"a key that is not a digit", {}, {"pig_x"}, "0", false},
        {"a bare prefix", {}, {"pig"}, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setFlags(c.flags);
        FixtureView* view = makeView(41);
        Completion done;
        for (const std::string& key : c.keys) {
            const int calls = done.calls;
            tap(key, view, done);
            // Long enough for a press to complete, which takes 0.6 s, so presses never overlap.
            advance(0.7f);
            EXPECT_EQ(done.calls, calls + 1) << key;
            // Compares addresses and not texts, as a key may occur twice: the wrong code both
            // starts and ends with pig_5, and by text its first press would go unchecked. For this
            // the loop variable must stay a reference.
            if (&key != &c.keys.back()) {
                EXPECT_FALSE(done.answer) << key;
            }
        }
        EXPECT_EQ(done.answer, c.lastAnswer);
        EXPECT_EQ(DataManager::sharedManager()->getPasscode(), c.passcodeAfter);
        // Solving the code leaves flag 27 pending on the view; the other rows must leave none.
        EXPECT_EQ(view->pendingFlagIDs, c.lastAnswer ? std::vector<int>{27} : std::vector<int>{});
        EXPECT_EQ(played("pinpon.mp3"), c.lastAnswer ? 1 : 0);
        EXPECT_TRUE(app_->logged(std::string("入力中 ") + c.passcodeAfter));
    }
}

TEST_F(TempleTapTest, APigKeySingsAndSendsUpItsNotesInsideTheView) {
    struct Case {
        const char* key;
        const char* sound;
        float x;
        float angle;
        engine::Color4F colour;
    };
    // The place in the row is the digit modulo 4, at x = 20 + 20 times that: 5 gives 1 and x 40, 8
    // gives 0 and x 20. The angle follows the place, 120 for the left two and 60 for the right
    // two. The sound keeps the real digit, and the colour of the fourth key serves for the higher
    // ones.
    const Case cases[] = {
        {"pig_0", "syamisen_0.mp3", 20, 120, {1, 0, 0, 1}},
        {"pig_1", "syamisen_1.mp3", 40, 120, {0, 0, 1, 1}},
        {"pig_2", "syamisen_2.mp3", 60, 60, {0, 1, 1, 1}},
        {"pig_3", "syamisen_3.mp3", 80, 60, {1, 1, 0, 1}},
        // Beyond the row of four, a key takes its place in the row.
        {"pig_5", "syamisen_5.mp3", 40, 120, {1, 1, 0, 1}},
        {"pig_8", "syamisen_8.mp3", 20, 120, {1, 1, 0, 1}},
        {"pig_x", "syamisen_0.mp3", 20, 120, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        // Only keys 0 and 5 have a picture here; for the other rows the notes and the sound must
        // come without one.
        FixtureView* view = makeView(41, {"sup_41_0.png", "sup_41_5.png"});
        Completion done;
        tap(c.key, view, done);
        advance(testing_support::HeadlessApp::FRAME);
        EXPECT_EQ(sounds(), Sounds{c.sound});
        const auto notes = particles(view);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NEAR(notes[0]->getPositionX(), c.x, 0.01f);
        // The sizes scale with the view's height of 110: 60.5 is 0.55 of it, the speed a third and
        // the gravity 0.3.
        EXPECT_NEAR(notes[0]->getPositionY(), 60.5f, 0.01f);
        EXPECT_FLOAT_EQ(notes[0]->getAngle(), c.angle);
        EXPECT_FLOAT_EQ(notes[0]->getSpeed(), 110.0f / 3);
        EXPECT_FLOAT_EQ(notes[0]->getStartSize(), 10);
        EXPECT_FLOAT_EQ(notes[0]->getGravity().y, -33);
        EXPECT_EQ(notes[0]->getStartColor(), c.colour);
        // Same colour with alpha 0, so the notes fade out without changing their hue.
        EXPECT_EQ(notes[0]->getEndColor(), engine::Color4F(c.colour.r, c.colour.g, c.colour.b, 0));
    }
}

TEST_F(TempleTapTest, APressedPigKeySquashesAndSpringsBack) {
    FixtureView* view = makeView(41, {"sup_41_5.png"});
    engine::Node* key = view->getChildByName("sup_41_5.png");
    Completion done;
    tap("pig_5", view, done);
    // Checks the three stages of 0.2 s: wide and flat, then a little too tall, then back to size.
    // The completion comes with the last one.
    advance(0.2f);
    EXPECT_NEAR(key->getScaleX(), 1.1f, 0.001f);
    EXPECT_NEAR(key->getScaleY(), 0.9f, 0.001f);
    advance(0.2f);
    EXPECT_NEAR(key->getScaleY(), 1.05f, 0.001f);
    advance(0.2f);
    EXPECT_NEAR(key->getScaleY(), 1, 0.001f);
    EXPECT_EQ(done.calls, 1);
}

TEST_F(TempleTapTest, TheTanukiShrinksOnThePictureOfItsView) {
    // View 41, not 5: the step has to bring the tanuki's view along as a picture with children of
    // its own.
    FixtureView* view = makeView(41);
    Completion done;
    tap("tanuki", view, done);
    engine::Node* picture = view->getChildByName("back_5.png");
    ASSERT_NE(picture, nullptr);
    // Without this, fading the picture would leave the door and the tanuki at full opacity.
    EXPECT_TRUE(picture->isCascadeOpacityEnabled());
    engine::Node* tanuki = picture->getChildByName("sup_5_tanuki.png");
    ASSERT_NE(tanuki, nullptr);
    EXPECT_NEAR(tanuki->getPositionY(), 7.7f, 0.01f);
    // The door comes first and the tanuki second, so the tanuki is drawn over it.
    ASSERT_EQ(picture->getChildrenCount(), 2u);
    EXPECT_EQ(picture->getChildren()[0]->getPosition(), engine::Vec2(50, 55)) << "the door";
    // At 2.25 s it is tilted by 5 degrees in mid-wobble.
    advance(2.25f);
    EXPECT_NEAR(tanuki->getRotation(), 5, 0.01f);
    advance(1.75f);
    // At 4 s it is upright and at half size, the same scale the view's decoration gives it once
    // flag 33 is set, so the picture matches the view shown later.
    EXPECT_NEAR(tanuki->getScale(), 0.5f, 0.001f);
    EXPECT_NEAR(tanuki->getRotation(), 0, 0.01f);
}

}  // namespace
}  // namespace script_test
