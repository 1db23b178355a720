/*
 * Checks how a rotating piece reads its entry, turns, counts its index and finds its starting
 * index again. Most tests build a piece from a plist entry or from a small map made by named(),
 * turn it frame by frame and compare angle, index and flag. Frame counts rest on 60 frames a
 * second, so 0.5 s is 30 frames. A starting index can come from the solved code, from a remembered
 * flag or be 0, and pieces built one after another in a test share the flags in the DataManager.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DataManager.h"
#include "PieceFixture.h"
#include "RotateSprite.h"
#include "engine/action/RotateBy.h"
#include "engine/scene/Node.h"

namespace pieces_test {
namespace {

using engine::Value;
using engine::ValueMap;

class RotateSpriteTest : public PieceTest {
protected:
    // A null from create is handed on without touching the view, so a test can assert on it.
    // Otherwise the piece becomes a child of the view, which keeps it alive and lets its actions
    // run.
    RotateSprite* build(const ValueMap& entry, const Value& answer = Value(), int number = 0) {
        RotateSprite* piece = RotateSprite::create(entry, answer, number);
        if (piece)
            view->addChild(piece);
        return piece;
    }
    // Turns the piece once and answers after how many frames `done` came, -1 for never (within
    // 5 s) and -2 when it came more than once.
    int turn(RotateSprite* piece) {
        int calls = 0;
        piece->rotate([&calls](engine::Ref* sender) {
            EXPECT_EQ(sender, nullptr);
            ++calls;
        });
        for (int frame = 1; frame <= 300; ++frame) {
            app->step();
            if (calls > 0) {
                // Half a second more gives a second call time to show up. These frames are not in
                // the returned count, but they do pass for the piece and the view.
                frames(30);
                return calls == 1 ? frame : -2;
            }
        }
        return -1;
    }
};

// emplace does not overwrite, so a "name" passed in `more` wins over the default picture.
ValueMap named(std::initializer_list<engine::ValueMap::value_type> more = {}) {
    ValueMap entry = map(more);
    entry.emplace("name", Value("piece_rotate_0.png"));
    return entry;
}

TEST_F(RotateSpriteTest, ReadsItsEntryWithTheDefaultsOfMissingKeys) {
    struct Case {
        const char* name;
        ValueMap entry;
        float angle;
        int maxIndex;
        float duration;
        std::string se;
    };
    // The expected maxIndex is 360 divided by the angle, cut to a whole number and keeping the
    // sign: 360 / 100 = 3.6 gives 3, and 360 / -90 gives -4. Where that would be 0, as for 720, or
    // cannot be computed, as for angle 0, it is 1.
    const Case cases[] = {
        {"only a name", named(), 360, 1, 1.0f, ""},
        {"a quarter turn", named({{"angle", Value(90)}}), 90, 4, 1.0f, ""},
        {"an angle that does not divide the turn", named({{"angle", Value(100)}}), 100, 3, 1.0f, ""},
        {"the other way", named({{"angle", Value(-90)}}), -90, -4, 1.0f, ""},
        {"an instant turn with a sound", named({{"duration", Value(0)}, {"playSE", Value("s.mp3")}}), 360, 1,
         0, "s.mp3"},
        {"an angle of 0", named({{"angle", Value(0)}}), 0, 1, 1.0f, ""},
        {"more than a full turn", named({{"angle", Value(720)}}), 720, 1, 1.0f, ""},
    };
    for (const Case& c : cases) {
        RotateSprite* piece = build(c.entry);
        ASSERT_NE(piece, nullptr) << c.name;
        EXPECT_FLOAT_EQ(piece->getAngle(), c.angle) << c.name;
        EXPECT_EQ(piece->getMaxIndex(), c.maxIndex) << c.name;
        EXPECT_FLOAT_EQ(piece->getDuration(), c.duration) << c.name;
        EXPECT_EQ(piece->getSE(), c.se) << c.name;
        EXPECT_EQ(piece->getIndex(), 0) << c.name;
        EXPECT_EQ(piece->getName(), "piece_rotate_0.png") << c.name;
        EXPECT_EQ(piece->getFilename(), "piece_rotate_0.png") << c.name;
    }
}

// The pivot lies at 0.25 * 40 = 10 and 0.5 * 20 = 10 points, and the piece is placed at that same
// point, so the picture's lower left corner lands on (0, 0).
TEST_F(RotateSpriteTest, ThePivotIsAFractionOfThePictureAndItsCornerLiesAtTheParentsOrigin) {
    // piece_rotate_0.png is 40 x 20 points.
    RotateSprite* piece = build(named({{"x", Value(0.25)}, {"y", Value(0.5)}}));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getAnchorPoint(), engine::Vec2(0.25f, 0.5f));
    EXPECT_EQ(piece->getPosition(), engine::Vec2(10, 10));
    EXPECT_EQ(testing_support::HeadlessApp::worldRect(piece).origin, engine::Vec2(0, 0));
}

TEST_F(RotateSpriteTest, EachTurnEasesInOverItsDurationAndCountsTheIndex) {
    RotateSprite* piece = build(entry("rotateSprites", 0));  // 90 degrees over 0.5 s, a sound
    ASSERT_NE(piece, nullptr);
    // Drops sounds played so far, so the next call reports the turn's sound alone.
    takeEffects();

    piece->rotate(nullptr);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_turn.mp3"});
    frames(15);  // half the turn: eased in with rate 1.25
    // Half the time at rate 1.25 gives 0.5^1.25, about 0.42, so the piece stands near 37.8 degrees
    // and not at 45.
    EXPECT_NEAR(piece->getRotation(), 90 * std::pow(0.5f, 1.25f), 0.01f);
    EXPECT_EQ(piece->getIndex(), 0) << "the index counts when the turn ends";
    frames(15);
    EXPECT_FLOAT_EQ(piece->getRotation(), 90);
    EXPECT_EQ(piece->getIndex(), 1);

    // One turn is already done. With four steps to a circle the index runs on to 2 and 3 and wraps
    // to 0, and each turn takes 0.5 s, or 30 frames.
    for (int expected : {2, 3, 0}) {
        EXPECT_EQ(turn(piece), 30);
        EXPECT_EQ(piece->getIndex(), expected);
    }
    EXPECT_FLOAT_EQ(piece->getRotation(), 360) << "four quarter turns are not reset to 0";
}

TEST_F(RotateSpriteTest, IndexesCycleForEveryAngle) {
    struct Case {
        const char* name;
        float angle;
        std::vector<int> indexes;
        float rotation;
    };
    // The index wraps at the size of maxIndex while the rotation keeps adding up: five turns of
    // -90 give -450 and index 5 % 4 = 1. At 100 degrees three turns end at 300, and the index is
    // back at 0 although the picture is not upright. A full turn has one step only, so its index
    // stays 0.
    const Case cases[] = {
        {"full turn", 360, {0, 0}, 720},
        {"other way", -90, {1, 2, 3, 0, 1}, -450},
        {"100 degrees", 100, {1, 2, 0}, 300},
    };
    for (const Case& c : cases) {
        RotateSprite* piece = build(named({{"angle", Value(c.angle)}, {"duration", Value(0.1)}}));
        for (int expected : c.indexes) {
            EXPECT_GT(turn(piece), 0) << c.name;
            EXPECT_EQ(piece->getIndex(), expected) << c.name;
        }
        EXPECT_NEAR(piece->getRotation(), c.rotation, 0.01f) << c.name;
    }
}

TEST_F(RotateSpriteTest, AnAutoReversingTurnComesBackAndStillCounts) {
    RotateSprite* piece = build(named({{"angle", Value(90)},
                                       {"duration", Value(1.0)},
                                       {"autoReverse", Value(map({{"delay", Value(0.5)}}))}}));
    // A second passes before the turn, so the times below are shown to count from rotate() and not
    // from the build.
    frames(60);
    piece->rotate(nullptr);
    // The run is 1 s out, 0.5 s of pause and 1 s back, checked at the end of each part. The index
    // must still be 0 after the pause, because it counts only when the way back is done.
    frames(60);
    EXPECT_FLOAT_EQ(piece->getRotation(), 90);
    frames(30);
    EXPECT_FLOAT_EQ(piece->getRotation(), 90) << "the pause";
    EXPECT_EQ(piece->getIndex(), 0);
    frames(60);
    EXPECT_FLOAT_EQ(piece->getRotation(), 0);
    EXPECT_EQ(piece->getIndex(), 1);

    RotateSprite* other =
        build(named({{"autoReverse", Value(map({{"delay", Value(0.5)}}))}, {"angle", Value(90)}}));
    // This entry names no duration, so the default of 1 s holds: 60 + 30 + 60 = 150 frames. turn()
    // would answer -2 if `done` came for both halves.
    EXPECT_EQ(turn(other), 150) << "2.5 s, and done is called once";
}

TEST_F(RotateSpriteTest, MemoryKeepsTheIndexInATemporaryFlagForTheNextBuild) {
    RotateSprite* piece =
        build(named({{"angle", Value(90)}, {"duration", Value(0.1)}, {"memory", Value(true)}}));
    turn(piece);
    turn(piece);
    EXPECT_EQ(data->getTemporaryFlag("rotate_piece_rotate_0.png").asInt(), 2);

    // The stored index 2 also sets the angle: 2 * 90 = 180 degrees without any turn.
    RotateSprite* rebuilt = build(named({{"angle", Value(90)}, {"memory", Value(true)}}));
    EXPECT_EQ(rebuilt->getIndex(), 2);
    EXPECT_FLOAT_EQ(rebuilt->getRotation(), 180);

    RotateSprite* forgetful = build(named({{"angle", Value(90)}, {"duration", Value(0.1)}}));
    EXPECT_EQ(forgetful->getIndex(), 0) << "without memory the flag is not read";
    // Clears the 2 left by the first piece. Without this the flag would be set whether or not the
    // forgetful piece wrote it.
    data->resetAllData(false);
    turn(forgetful);
    EXPECT_TRUE(data->getTemporaryFlag("rotate_piece_rotate_0.png").isNull()) << "nor written";
}

TEST_F(RotateSpriteTest, PiecesWithOneCustomKeyShareTheirIndex) {
    RotateSprite* first = build(entry("rotateSprites", 1));  // key "piece_wheel", an auto-reverse
    turn(first);
    EXPECT_EQ(data->getTemporaryFlag("piece_wheel").asInt(), 1);
    // The twin shows another picture with another angle, and only the custom key links it to the
    // first piece. Without that key it would use "rotate_piece_rotate_0.png", which nothing has
    // set here.
    ValueMap twin =
        named({{"temporaryFlagKey", Value("piece_wheel")}, {"memory", Value(true)}, {"angle", Value(90)}});
    EXPECT_EQ(build(twin)->getIndex(), 1);
}

TEST_F(RotateSpriteTest, TheSolvedCodeWinsOverTheRememberedIndexAndTheFlagAngle) {
    // The code holds two characters for each piece, picked by its number: piece 0 reads "03" and
    // piece 1 reads "02".
    const ValueMap group = this->group("rotateSprites");  // answer "0302", solved by flag 204
    const Value answer = engine::valueAt(group, "answer");
    // Both values differ from what the code asks for, so the checks after flag 204 show which
    // source won.
    data->setTemporaryFlag("rotate_piece_rotate_0.png", 1);
    data->setEnableFlag(205);  // the second piece's flag angle, 45 degrees

    RotateSprite* first = build(entry("rotateSprites", 0), answer, 0);
    RotateSprite* second = build(entry("rotateSprites", 1), answer, 1);
    EXPECT_EQ(first->getIndex(), 1) << "not solved yet: the remembered index";
    EXPECT_FLOAT_EQ(first->getRotation(), 90);
    EXPECT_EQ(second->getIndex(), 0);
    EXPECT_FLOAT_EQ(second->getRotation(), 45) << "the flag angle leaves the index";

    // The same entries are built again because the start is chosen at the build. Index 3 gives 3 *
    // 90 = 270 degrees, and index 2 of the piece that turns the other way gives 2 * -90 = -180.
    data->setEnableFlag(204);
    first = build(entry("rotateSprites", 0), answer, 0);
    second = build(entry("rotateSprites", 1), answer, 1);
    EXPECT_EQ(first->getIndex(), 3);
    EXPECT_FLOAT_EQ(first->getRotation(), 270);
    EXPECT_EQ(second->getIndex(), 2);
    EXPECT_FLOAT_EQ(second->getRotation(), -180);

    struct Case {
        const char* name;
        const char* code;
        int number;
        int index;
    };
    // Number 2 would start at character 4 of "0302", where nothing is left, and number 1 of "031"
    // reads just "1". Missing or unreadable digits give index 0 instead of a failure.
    const Case cases[] = {
        {"a leading zero", "0302", 0, 3},
        {"past the end of the code", "0302", 2, 0},
        {"one character left", "031", 1, 1},
        {"no digits", "03xx", 1, 0},
    };
    for (const Case& c : cases) {
        const Value solved(
            map({{"answer", Value(c.code)}, {"secure", Value(true)}, {"enFlagID", Value(204)}}));
        EXPECT_EQ(build(named({{"angle", Value(90)}}), solved, c.number)->getIndex(), c.index) << c.name;
    }
}

TEST_F(RotateSpriteTest, ARoomScriptCanAnimateItAsAPlainSprite) {
    RotateSprite* piece = build(named({{"angle", Value(90)}, {"memory", Value(true)}}));
    // An overlay of the view moves into the piece while it is on screen, and turns with it.
    engine::Node* overlay = engine::Node::create();
    overlay->setPosition(20, 10);
    view->addChild(overlay);
    // Holds a reference while the overlay has no parent; removeFromParent drops the one the view
    // had.
    engine::RefPtr<engine::Node> kept(overlay);
    overlay->removeFromParent();
    piece->addChild(overlay);
    piece->setCascadeOpacityEnabled(false);
    piece->setOpacity(0);
    piece->runAction(engine::RotateBy::create(0.5f, 180));
    // The action takes 30 frames; one more makes sure it has ended.
    frames(31);
    EXPECT_FLOAT_EQ(piece->getRotation(), 180);
    EXPECT_EQ(overlay->getParent(), piece);
    EXPECT_EQ(testing_support::HeadlessApp::displayedOpacity(overlay), 255) << "no cascading";
    EXPECT_EQ(piece->getIndex(), 0) << "a script's turn is no step of the piece";
    EXPECT_TRUE(data->getTemporaryFlag("rotate_piece_rotate_0.png").isNull());
}

// An entry whose frame is not loaded and an entry without a name both give null, so a caller has
// to check the result before adding it to a node.
TEST_F(RotateSpriteTest, AMissingFrameGivesNoPiece) {
    EXPECT_EQ(RotateSprite::create(map({{"name", Value("piece_absent.png")}}), Value(), 0), nullptr);
    EXPECT_EQ(RotateSprite::create(ValueMap(), Value(), 0), nullptr);
}

}  // namespace
}  // namespace pieces_test
