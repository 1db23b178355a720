/*
 * Checks a piece that slides between the places listed in its entry. A slide moves the index at
 * once, runs the move over 0.3 s and only then stores the index and calls back. The stored flag is
 * named after the current view and the slider's number, so each test relies on the view that the
 * fixture has set. At a build the solved code comes before the stored index, and an index outside
 * the list falls back to the first place.
 */
#include <gtest/gtest.h>

#include "DataManager.h"
#include "PieceFixture.h"
#include "SliderSprite.h"

namespace pieces_test {
namespace {

using engine::Value;
using engine::ValueMap;
using engine::Vec2;

// The fixture's first slider: three places along its 40 x 20 picture's width.
const Vec2 kPlaces[] = {Vec2(40, 20), Vec2(80, 20), Vec2(120, 20)};

class SliderSpriteTest : public PieceTest {
protected:
    // The number picks both the plist entry and the slider's picture. The sound is set here
    // because the tests listen for it.
    SliderSprite* build(int number = 0, const Value& answer = Value()) {
        SliderSprite* piece =
            SliderSprite::create(entry("sliderSprites", number), answer, "piece_slider", number);
        if (piece) {
            piece->setPlaySE("piece_slide.mp3");
            view->addChild(piece);
        }
        return piece;
    }
    // Counts the calls of a completion.
    struct Counter {
        // The callback keeps a pointer to this counter, so the counter must outlive the move it
        // was given to.
        int calls = 0;
        SliderSprite::Callback callback() {
            return [this](engine::Ref* sender) {
                EXPECT_EQ(sender, nullptr);
                ++calls;
            };
        }
    };
};

TEST_F(SliderSpriteTest, EachTapMovesToTheNextPlaceInAFixedTimeAndStoresItAtTheEnd) {
    SliderSprite* piece = build();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPosition(), kPlaces[0]);
    EXPECT_FLOAT_EQ(piece->getDuration(), 0.3f);
    takeEffects();
    // Three places make the index wrap from 2 to 0; the fourth tap shows that the cycle goes on.
    for (int expected : {1, 2, 0, 1}) {
        Counter done;
        piece->slide(done.callback());
        EXPECT_EQ(piece->getPosIndex(), expected) << "the index moves at once";
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_slide.mp3"});
        // The move lasts 0.3 s, or 18 frames. After 17 the flag still holds the index before the
        // tap and no callback has come; frame 18 brings both.
        frames(17);
        EXPECT_EQ(done.calls, 0) << expected;
        EXPECT_NE(data->getTemporaryFlag("slide_20_0").asInt(), expected) << "stored only when the move ends";
        frames(1);
        EXPECT_EQ(done.calls, 1) << expected;
        EXPECT_EQ(piece->getPosition(), kPlaces[expected]);
        EXPECT_EQ(data->getTemporaryFlag("slide_20_0").asInt(), expected);
    }
}

TEST_F(SliderSpriteTest, ARebuiltViewShowsTheStoredPlaceAndOtherViewsKeepTheirOwn) {
    SliderSprite* piece = build();
    piece->slide(nullptr);
    // The second slide is asked for while the first is still under way. 40 frames are more than
    // two full moves of 18, so the final place is stored before the rebuild.
    piece->slide(nullptr);
    frames(40);
    EXPECT_EQ(build()->getPosition(), kPlaces[2]);
    // The flag key contains the view number, so in view 21 the slider looks for "slide_21_0",
    // which is not set, and starts at 0.
    data->setNowBack(21, ReplaceTypeReload);
    EXPECT_EQ(build()->getPosIndex(), 0) << "another view's slider with the same number";
    EXPECT_EQ(build()->getTemporaryKey(), "slide_21_0");
}

TEST_F(SliderSpriteTest, AMoveIsStoredForTheViewItStartedIn) {
    SliderSprite* piece = build();
    piece->slide(nullptr);
    // The view changes in the middle of the move. The index must still land under the key of view
    // 20, or the move would be lost there and turn up in view 21.
    data->setNowBack(21, ReplaceTypeSlowFade);
    frames(20);
    EXPECT_EQ(data->getTemporaryFlag("slide_20_0").asInt(), 1);
    EXPECT_TRUE(data->getTemporaryFlag("slide_21_0").isNull());
}

TEST_F(SliderSpriteTest, TheSolvedCodeChoosesThePlaceAndNothingIsStoredUntilAMove) {
    data->setTemporaryFlag("slide_20_0", 1);
    // Each slider owns one character of the code: slider 0 reads "2" and slider 1 reads "1".
    const Value answer = engine::valueAt(group("sliderSprites"), "answer");  // "21", flag 209
    EXPECT_EQ(build(0, answer)->getPosIndex(), 1) << "not solved: the stored place";
    data->setEnableFlag(209);
    // Set to 0 so that it differs from the solved place 2: the position shows that the code won,
    // and the unchanged flag shows that a build stores nothing.
    data->setTemporaryFlag("slide_20_0", 0);
    SliderSprite* first = build(0, answer);
    EXPECT_EQ(first->getPosIndex(), 2);
    EXPECT_EQ(first->getPosition(), kPlaces[2]);
    EXPECT_EQ(data->getTemporaryFlag("slide_20_0").asInt(), 0);
    EXPECT_EQ(build(1, answer)->getPosition(), Vec2(40, 120));
}

TEST_F(SliderSpriteTest, APlaceThatIsNotInTheListStartsAtTheFirst) {
    struct Case {
        const char* name;
        int stored;
    };
    // Places 0 to 2 exist, so 3 is the first index too large.
    const Case cases[] = {{"past the end", 3}, {"negative", -1}};
    for (const Case& c : cases) {
        data->setTemporaryFlag("slide_20_0", c.stored);
        SliderSprite* piece = build();
        ASSERT_NE(piece, nullptr) << c.name;
        EXPECT_EQ(piece->getPosIndex(), 0) << c.name;
        EXPECT_EQ(piece->getPosition(), kPlaces[0]) << c.name;
    }
}

TEST_F(SliderSpriteTest, APieceWithoutPlacesStaysAndCallsBackAtOnce) {
    ValueMap bare = entry("sliderSprites", 0);
    bare.erase("positions");
    SliderSprite* piece = SliderSprite::create(bare, Value(), "piece_slider", 0);
    ASSERT_NE(piece, nullptr);
    Counter done;
    // No frame is stepped between the calls and the check, so both callbacks must come from inside
    // the calls themselves.
    piece->slide(done.callback());
    piece->slideUpOrDown(true, done.callback());
    EXPECT_EQ(done.calls, 2);
    EXPECT_EQ(piece->getPosIndex(), 0);
}

TEST_F(SliderSpriteTest, OnlyThePicturesOfSetFlagsAreAddedAndTheyMoveWithThePiece) {
    data->setEnableFlag(212);
    SliderSprite* piece = build();
    ASSERT_EQ(piece->getChildren().size(), 1u);
    EXPECT_TRUE(app->logged("name piece_slider_star.png"));
    EXPECT_FALSE(app->logged("name piece_slider_mark.png"));
    engine::Node* star = piece->getChildren()[0];
    // The middle of the 40 x 20 picture. As a child the star is carried along, so after the move
    // its centre is the slider's own new place.
    EXPECT_EQ(star->getPosition(), Vec2(20, 10));
    piece->slide(nullptr);
    frames(18);
    EXPECT_EQ(testing_support::HeadlessApp::worldCenter(star), kPlaces[1]);
}

TEST_F(SliderSpriteTest, StepsWithoutWrappingStopAtTheEnds) {
    SliderSprite* piece = build();
    takeEffects();
    Counter done;
    // `false` steps down and `true` steps up. A step beyond either end plays no sound and stores
    // nothing, but it still calls back, so a caller waiting for the callback is not left hanging.
    piece->slideUpOrDown(false, done.callback());
    EXPECT_EQ(done.calls, 1) << "at place 0 going down: at once";
    EXPECT_TRUE(takeEffects().empty());
    EXPECT_TRUE(data->getTemporaryFlag("slide_20_0").isNull());

    piece->slideUpOrDown(true, done.callback());
    frames(18);
    piece->slideUpOrDown(true, done.callback());
    frames(18);
    EXPECT_EQ(piece->getPosIndex(), 2);
    EXPECT_EQ(done.calls, 3);
    EXPECT_EQ(takeEffects().size(), 2u);
    piece->slideUpOrDown(true, done.callback());
    EXPECT_EQ(done.calls, 4) << "at the last place going up: at once";
    EXPECT_EQ(piece->getPosIndex(), 2);
    EXPECT_TRUE(takeEffects().empty());
    piece->slideUpOrDown(false, done.callback());
    frames(18);
    EXPECT_EQ(piece->getPosition(), kPlaces[1]);
    EXPECT_EQ(data->getTemporaryFlag("slide_20_0").asInt(), 1);
}

TEST_F(SliderSpriteTest, AMissingPictureGivesNoPiece) {
    // The entry is a valid one; only number 5 has no picture in the atlas, and that alone makes
    // create return null.
    EXPECT_EQ(SliderSprite::create(entry("sliderSprites", 0), Value(), "piece_slider", 5), nullptr);
}

}  // namespace
}  // namespace pieces_test
