#include <gtest/gtest.h>

#include "DataManager.h"
#include "PieceFixture.h"
#include "SwitchSprite.h"

namespace pieces_test {
namespace {

using engine::Value;
using engine::ValueMap;

class SwitchSpriteTest : public PieceTest {
protected:
    // The view's file name of switch n: the group's name and n.
    SwitchSprite* build(const ValueMap& entry, int number = 0, const Value& answer = Value()) {
        // The number goes into the file name too, so switches 0 and 1 have different pictures and
        // different default flag keys.
        SwitchSprite* piece =
            SwitchSprite::create(entry, answer, "piece_switch_" + std::to_string(number), number);
        if (piece)
            view->addChild(piece);
        return piece;
    }
    // Moves the switch and answers how many times `switched` came, at once.
    static int tap(SwitchSprite* piece) {
        // The callback refers to this local variable, so the helper suits only switches that call
        // back before switching() returns. An animated switch calls later, when the variable no
        // longer exists; its test keeps a counter of its own.
        int calls = 0;
        piece->switching([&calls](engine::Ref* sender) {
            EXPECT_EQ(sender, nullptr);
            ++calls;
        });
        return calls;
    }
};

TEST_F(SwitchSpriteTest, EachTapMovesToTheNextStateAndMemoryFollows) {
    SwitchSprite* piece = build(entry("switchSprites", 0));  // three states, memory
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(showsFrame(piece, "piece_switch_0_0.png"));
    EXPECT_EQ(data->getTemporaryFlag("switch_piece_switch_0").asInt(), 0) << "stored at the build";
    piece->setPlaySE("piece_switch.mp3");
    takeEffects();
    // Three states make the index wrap from 2 to 0. Picture and flag are compared after each tap,
    // so they may not lag behind the index.
    for (int expected : {1, 2, 0, 1}) {
        EXPECT_EQ(tap(piece), 1);
        EXPECT_EQ(piece->getIndex(), expected);
        EXPECT_EQ(data->getTemporaryFlag("switch_piece_switch_0").asInt(), expected);
        EXPECT_TRUE(showsFrame(piece, "piece_switch_0_" + std::to_string(expected) + ".png")) << expected;
        EXPECT_EQ(piece->getOpacity(), 255);
    }
    EXPECT_EQ(takeEffects().size(), 4u);

    EXPECT_EQ(build(entry("switchSprites", 0))->getIndex(), 1) << "a rebuild restores the state";
}

TEST_F(SwitchSpriteTest, WithoutMemoryTheStateIsNotWrittenButAStoredOneIsStillRead) {
    const ValueMap plain = map({{"count", Value(3)}});
    // The tap moves this switch to 1. The flag must stay unset all the same, as the entry has no
    // "memory".
    tap(build(plain));
    EXPECT_TRUE(data->getTemporaryFlag("switch_piece_switch_0").isNull());
    // Memory governs writing only: a value put there by other means still sets the starting state.
    data->setTemporaryFlag("switch_piece_switch_0", 2);
    EXPECT_EQ(build(plain)->getIndex(), 2);
}

TEST_F(SwitchSpriteTest, AnEmptyFirstStateShowsNothingAndHidesAgainAfterTheLast) {
    SwitchSprite* piece = build(map({{"count", Value(2)}, {"defaultEmpty", Value(true)}}), 1);
    ASSERT_NE(piece, nullptr);
    // State 0 loads no picture, so the piece has no size until the first tap.
    EXPECT_EQ(piece->getContentSize(), engine::Size(0, 0));
    tap(piece);
    EXPECT_TRUE(showsFrame(piece, "piece_switch_1_1.png"));
    EXPECT_EQ(piece->getOpacity(), 255);
    tap(piece);
    EXPECT_EQ(piece->getIndex(), 0);
    // Going back to the empty state hides the piece by its opacity.
    EXPECT_EQ(piece->getOpacity(), 0);
}

TEST_F(SwitchSpriteTest, ANoReverseSwitchMovesOnceAfterEachBuild) {
    // Memory is needed here to carry state 1 over to the rebuilt switch.
    const ValueMap once = map({{"count", Value(3)}, {"noReverse", Value(true)}, {"memory", Value(true)}});
    SwitchSprite* piece = build(once);
    EXPECT_EQ(tap(piece), 1);
    EXPECT_EQ(piece->getIndex(), 1);
    // The switch compares with the state it was built in: it has left 0 and refuses to move on.
    // The callback comes anyway, so a caller that waits for it can go on.
    EXPECT_EQ(tap(piece), 1) << "refused, but switched still comes";
    EXPECT_EQ(piece->getIndex(), 1);
    SwitchSprite* rebuilt = build(once);
    tap(rebuilt);
    EXPECT_EQ(rebuilt->getIndex(), 2) << "the stored state is the new build state";
}

TEST_F(SwitchSpriteTest, ASwitchWaitingForItsFlagIsDisabledAndInvisible) {
    const ValueMap waiting = map({{"count", Value(2)}, {"needFlagID", Value(240)}, {"memory", Value(true)}});
    SwitchSprite* piece = build(waiting);
    EXPECT_FALSE(piece->getEnabled());
    EXPECT_EQ(piece->getOpacity(), 0);
    // A disabled switch still answers the tap with its callback, but neither its state nor its
    // flag changes.
    EXPECT_EQ(tap(piece), 1);
    EXPECT_EQ(piece->getIndex(), 0);
    EXPECT_TRUE(data->getTemporaryFlag("switch_piece_switch_0").isNull()) << "nothing saved while disabled";
    data->setEnableFlag(240);
    // Built again after the flag is set, since the test expects only the new piece to be enabled
    // and visible.
    SwitchSprite* enabled = build(waiting);
    EXPECT_TRUE(enabled->getEnabled());
    EXPECT_EQ(enabled->getOpacity(), 255);
}

TEST_F(SwitchSpriteTest, ExtraPicturesFollowTheStateAndTheirFlags) {
    // State 1: one picture always, one under flag 202 unless flag 203 is set.
    SwitchSprite* piece = build(entry("switchSprites", 0));
    EXPECT_TRUE(piece->getChildren().empty());
    tap(piece);
    // The tap itself added the picture that needs no flag; the other one waits for flag 202.
    ASSERT_EQ(piece->getChildren().size(), 1u);
    const auto* always = static_cast<engine::Sprite*>(piece->getChildren()[0]);
    EXPECT_TRUE(showsFrame(always, "piece_switch_sup_always.png"));
    EXPECT_EQ(always->getPosition(), engine::Vec2(10, 10)) << "centred on the 20 x 20 switch";

    data->setEnableFlag(202);
    // Each call starts from an empty set and does not add to the old one. Flag 202 gives two
    // pictures, and flag 203 then rules one out again, which leaves one and not three.
    piece->addSupplements();
    EXPECT_EQ(piece->getChildren().size(), 2u);
    data->setEnableFlag(203);
    piece->addSupplements();
    EXPECT_EQ(piece->getChildren().size(), 1u);
    tap(piece);
    EXPECT_TRUE(piece->getChildren().empty()) << "state 2 has no extra pictures";
}

TEST_F(SwitchSpriteTest, TheKeyIsTheCustomOneOrBuiltFromTheFileName) {
    // The default key is "switch_" followed by the file name. For the lamp the file name passed in
    // is ignored, because the entry brings its own key.
    EXPECT_EQ(build(map({{"count", Value(2)}}))->getTemporaryKey("piece_switch_0"), "switch_piece_switch_0");
    SwitchSprite* lamp = build(entry("switchSprites", 1), 1);  // key "piece_lamp", no memory
    EXPECT_EQ(lamp->getTemporaryKey("piece_switch_1"), "piece_lamp");
    data->setTemporaryFlag("piece_lamp", 1);
    EXPECT_EQ(build(entry("switchSprites", 1), 1)->getIndex(), 1);
}

TEST_F(SwitchSpriteTest, TheSolvedStateWinsOverTheStoredOne) {
    // State 2 is stored so that a solved state of 1 can be told from a remembered one.
    data->setTemporaryFlag("switch_piece_switch_0", 2);
    const ValueMap secured =
        map({{"count", Value(3)}, {"secure", Value(map({{"flag", Value(241)}, {"index", Value(1)}}))}});
    // The code has one character for each switch: switch 0 reads "2" and switch 1 reads "1".
    const Value answer = engine::valueAt(group("switchSprites"), "answer");  // "21", solved by flag 201
    EXPECT_EQ(build(secured, 0, answer)->getIndex(), 2) << "its flag is not set";
    data->setEnableFlag(201);
    EXPECT_EQ(build(secured, 0, answer)->getIndex(), 2) << "an entry with its own secure ignores the answer";
    // Once its own flag 241 is set, the entry's "index" of 1 beats the stored 2.
    data->setEnableFlag(241);
    EXPECT_EQ(build(secured, 0, answer)->getIndex(), 1);

    const ValueMap plain = map({{"count", Value(3)}});
    EXPECT_EQ(build(plain, 0, answer)->getIndex(), 2);
    EXPECT_EQ(build(plain, 1, answer)->getIndex(), 1);
    const Value shortCode(map({{"answer", Value("")}, {"secure", Value(true)}, {"enFlagID", Value(201)}}));
    EXPECT_EQ(build(plain, 0, shortCode)->getIndex(), 0) << "past the end of the code";
}

TEST_F(SwitchSpriteTest, TheStoredStateStartsTheSwitchEvenPastItsCount) {
    // Two switches share one key; the first has three states, the second two.
    auto sharing = [](int count) {
        return map(
            {{"count", Value(count)}, {"memory", Value(true)}, {"temporaryFlagKey", Value("piece_shared")}});
    };
    SwitchSprite* three = build(sharing(3));
    tap(three);
    tap(three);
    ASSERT_EQ(three->getIndex(), 2);
    SwitchSprite* two = build(sharing(2));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getIndex(), 2);
    EXPECT_TRUE(showsFrame(two, "piece_switch_0_2.png"));
    EXPECT_EQ(data->getTemporaryFlag("piece_shared").asInt(), 2) << "not saved over";
    EXPECT_EQ(build(sharing(3))->getIndex(), 2) << "the switch with more states keeps its state";
    EXPECT_EQ(tap(two), 1);
    EXPECT_EQ(two->getIndex(), 1) << "the next state wraps within the count";

    // A stored state without a picture makes no switch; the view skips it.
    for (int stored : {5, -1}) {
        data->setTemporaryFlag("piece_shared", stored);
        EXPECT_EQ(build(sharing(2)), nullptr) << stored;
        EXPECT_EQ(data->getTemporaryFlag("piece_shared").asInt(), stored);
    }
}

TEST_F(SwitchSpriteTest, AnAnimatedSwitchFadesAndCallsBackWhenTheFadeEnds) {
    // Switch 1 of the fixture: empty first state, a fade of 0.5 s with its own sound.
    SwitchSprite* piece = build(entry("switchSprites", 1), 1);
    piece->setPlaySE("piece_switch.mp3");
    takeEffects();
    int calls = 0;
    piece->switching([&calls](engine::Ref*) { ++calls; });
    EXPECT_EQ(piece->getIndex(), 1) << "the state moves at once";
    // The switch's own sound comes first and that of the fade second, both at the start of the
    // fade.
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"piece_switch.mp3", "piece_fade.mp3"}));
    // During the fade the new picture lies on the switch as a child. At the end the switch takes
    // over its frame and the child is removed.
    ASSERT_EQ(piece->getChildren().size(), 1u) << "the incoming picture";
    // 0.5 s are 30 frames: after 29 there is no callback yet, and the last frame brings it.
    frames(29);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(showsFrame(piece, "piece_switch_1_1.png"));
    EXPECT_EQ(piece->getOpacity(), 255);
    EXPECT_TRUE(piece->getChildren().empty());

    // Back to the empty state: the switch itself fades out.
    SwitchSprite* again = build(map({{"count", Value(2)},
                                     {"defaultEmpty", Value(true)},
                                     {"index", Value(1)},
                                     {"animate", Value(map({{"duration", Value(0.5)}}))}}),
                                1);
    calls = 0;
    again->switching([&calls](engine::Ref*) { ++calls; });
    // 15 of 30 frames leave half of 255, about 128. No picture comes in for the empty state, so
    // the switch's own opacity has to fall.
    frames(15);
    EXPECT_NEAR(again->getOpacity(), 128, 3);
    frames(15);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(again->getOpacity(), 0);
}

}  // namespace
}  // namespace pieces_test
