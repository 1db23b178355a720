/*
 * Drives the collection's cells and two whole screens without a player and compares what they show
 * with exact numbers. The cell tests build a cell of known size, let it draw its bands or its
 * detail strip, then read the picture's child nodes back as text, position and width. What a cell
 * shows depends on the pinned date and the recorded play data, so both are set before the cell is
 * asked to draw. The screen tests call the scene's methods directly and look at the recorded
 * sounds and Java calls to see what a touch caused.
 */
#include <ctime>
#include <string>
#include <vector>

#include "DataManager.h"
#include "EscapeCollectionCell.h"
#include "EscapeCollectionScene.h"
#include "EscapeDataManager.h"
#include "EscapeLoadingScene.h"
#include "StarsSprite.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/periphery/PeripheryFixture.h"
#include "tests/support/LocalTime.h"

namespace periphery_test {
namespace {

using testing_support::localNoon;

// Passed as title indexes to showBand and showDetail, so the numbers have to follow the order of
// the titles in the test catalogue.
enum { Christmas = 0, GuestHouseAd = 1, KidsRoomRemake = 2 };

class CollectionTest : public PeripheryTest {
protected:
    // A cell of 200 × 300 whose normal image is a plain picture, in the running scene.
    EscapeCollectionCell* cell() {
        EscapeCollectionCell* made = EscapeCollectionCell::create();
        EXPECT_NE(made, nullptr);
        auto* image = engine::Sprite::create();
        // Gives the sprite its size without a picture file. The expected positions of bands and
        // strip are worked out from these 200 × 300.
        image->setTextureRect(engine::Rect(0, 0, 200, 300));
        made->setNormalImage(image);
        made->setPosition(180, 320);
        scene()->addChild(made);
        return made;
    }
    struct Shown {
        std::string text;
        float x;
        float y;
        float width;
    };
    // The bands on the cell's image, in the order they were added.
    static std::vector<Shown> bands(EscapeCollectionCell* cell) {
        std::vector<Shown> shown;
        for (engine::Node* child : cell->getNormalImage()->getChildren()) {
            // The same image also holds the coloured sprites behind the texts; the cast leaves
            // them out.
            if (auto* label = dynamic_cast<engine::Label*>(child))
                shown.push_back(
                    {label->getString(), label->getPositionX(), label->getPositionY(), label->getWidth()});
        }
        return shown;
    }
    // Stops the clock at local noon of the day, well away from the change of date. The override
    // stays in force until another one replaces it.
    static void setToday(int year, int month, int day) {
        const int64_t now = localNoon(year, month, day);
        engine::Clock::setOverride([now] { return now; });
    }
};

// Positions are centres. On the left a narrow band sits at 10 + 40 / 2 = 30 and a wide one at 10 +
// 80 / 2 = 50; "PRE" on the right sits at 200 - 10 - 20 = 170. The height is 300 - 10 - 20 / 2 =
// 280. With one play recorded, last version "3" gives no band and "2" gives "UP".
TEST_F(CollectionTest, TheBandsFollowTheTitlesConditions) {
    struct Case {
        const char* name;
        int title;
        int year, month, day;
        int plays;
        const char* lastVersion;
        std::vector<Shown> bands;
    };
    // A cell of 200: margin 10, bands 20 high, 40 wide (80 for the wide ones).
    const Case cases[] = {
        {"before the release", Christmas, 2017, 5, 25, 0, "", {{"PRE", 170, 280, 40}}},
        {"not played yet", Christmas, 2018, 1, 1, 0, "", {{"Unplayed", 50, 280, 80}}},
        {"played", Christmas, 2018, 1, 1, 1, "3", {}},
        {"updated since the last play", Christmas, 2018, 1, 1, 1, "2", {{"UP", 30, 280, 40}}},
        {"an ad title", GuestHouseAd, 2018, 1, 1, 0, "", {{"AD", 30, 280, 40}}},
        {"a remake", KidsRoomRemake, 2018, 6, 1, 0, "", {{"REMAKE", 50, 280, 80}}},
    };
    for (const Case& c : cases) {
        setToday(c.year, c.month, c.day);
        DataManager::sharedManager()->recordTitleDatas(
            {{"recordplaycount", engine::Value(c.plays)},
             {"recordlastplayversion", engine::Value(c.lastVersion)}});
        EscapeCollectionCell* made = cell();
        made->showBand(c.title);
        const std::vector<Shown> shown = bands(made);
        // Stops here on a different number of bands, because the loop indexes the expected list
        // with the same i.
        ASSERT_EQ(shown.size(), c.bands.size()) << c.name;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, c.bands[i].text) << c.name;
            EXPECT_FLOAT_EQ(shown[i].x, c.bands[i].x) << c.name;
            EXPECT_FLOAT_EQ(shown[i].y, c.bands[i].y) << c.name;
            EXPECT_FLOAT_EQ(shown[i].width, c.bands[i].width) << c.name;
        }
        made->removeFromParent();
    }
}

TEST_F(CollectionTest, BandsStackDownTheirColumnWithTheirColours) {
    EscapeCollectionCell* made = cell();
    // The order is mixed on purpose of the check below: each list keeps the order of adding, and
    // TitleConditionNone and TitleConditionBeforeVideo end up in neither.
    for (TitleCondition condition : {TitleConditionNew, TitleConditionBeforeRelease, TitleConditionNone,
                                     TitleConditionRemake, TitleConditionBeforeVideo, TitleConditionUpdated})
        made->addCondition(condition);
    EXPECT_EQ(made->getLeftConditions(),
              (std::vector<TitleCondition>{TitleConditionNew, TitleConditionRemake}));
    EXPECT_EQ(made->getRightConditions(),
              (std::vector<TitleCondition>{TitleConditionBeforeRelease, TitleConditionUpdated}));
    made->showBandTypes();
    const std::vector<Shown> shown = bands(made);
    // 280, then one band and half a margin lower.
    const std::vector<Shown> expected = {
        {"NEW", 30, 280, 40}, {"REMAKE", 50, 255, 80}, {"PRE", 170, 280, 40}, {"UP", 30, 255, 40}};
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, expected[i].text) << i;
        EXPECT_FLOAT_EQ(shown[i].x, expected[i].x) << expected[i].text;
        EXPECT_FLOAT_EQ(shown[i].y, expected[i].y) << expected[i].text;
    }
    // The sprite behind a text carries its condition as its tag, which is how a single band can be
    // found.
    auto* pre =
        static_cast<engine::Sprite*>(made->getNormalImage()->getChildByTag(TitleConditionBeforeRelease));
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->getColor(), engine::Color3B(0x34, 0x97, 0xf8));
    // The band's picture is 20 × 10 and is stretched to 40 × 20, a factor of 2 both ways. The wide
    // band starts from a picture 40 wide and reaches 80.
    EXPECT_FLOAT_EQ(pre->getScaleX(), 40.0f / 20);
    EXPECT_FLOAT_EQ(pre->getScaleY(), 20.0f / 10);
    auto* remake = static_cast<engine::Sprite*>(made->getNormalImage()->getChildByTag(TitleConditionRemake));
    ASSERT_NE(remake, nullptr);
    EXPECT_FLOAT_EQ(remake->getScaleX(), 80.0f / 40);
    engine::Label* unplayedText = findLabel(made, "PRE");
    EXPECT_EQ(unplayedText->getTextColor(), engine::Color4B(255, 255, 255, 255));
    EXPECT_TRUE(unplayedText->isBold());
}

TEST_F(CollectionTest, TheDetailStripShowsTheTextAndTheAverageRatingExceptForAdTitles) {
    struct Case {
        const char* name;
        int title;
        float stripHeight;
        float textY;  // 0: the label's own half height plus 6
        const char* read;
    };
    const Case cases[] = {
        {"a title", Christmas, 75, 0, "loadingMapValue|Release/Stars/Christmas/"},
        {"an ad title", GuestHouseAd, 60, 30, ""},
    };
    for (const Case& c : cases) {
        EscapeCollectionCell* made = cell();
        made->showDetail(c.title, "Room");
        // The strip is the last child showDetail adds to the image, so it lies over what was there
        // before.
        auto* strip = dynamic_cast<engine::Sprite*>(made->getNormalImage()->getChildren().back());
        ASSERT_NE(strip, nullptr) << c.name;
        EXPECT_FLOAT_EQ(strip->getContentSize().width, 200) << c.name;
        EXPECT_FLOAT_EQ(strip->getContentSize().height, c.stripHeight) << c.name;
        // Half its own height, 37.5 for a strip of 75, sets the strip on the lower edge of the
        // image.
        EXPECT_FLOAT_EQ(strip->getPositionY(), c.stripHeight / 2) << c.name;
        EXPECT_EQ(strip->getOpacity(), 155) << c.name;
        EXPECT_EQ(strip->getColor(), engine::Color3B::BLACK) << c.name;
        engine::Label* text = findLabel(strip, "Room");
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_FLOAT_EQ(text->getFontSize(), 30) << c.name;
        EXPECT_FLOAT_EQ(text->getPositionY(), c.textY > 0 ? c.textY : text->getContentSize().height / 2 + 6)
            << c.name;
        StarsSprite* stars = findIn<StarsSprite>(strip);
        const std::vector<std::string> reads = javaCalls({"loadingMapValue"});
        // A title with an expected request must show stars and have made exactly that one read;
        // the ad title must show neither.
        if (*c.read) {
            ASSERT_NE(stars, nullptr) << c.name;
            EXPECT_FLOAT_EQ(stars->getScale(), 30.0f / 40) << c.name;
            // The stars are scaled to a height of 30, so their centre lies half of that, 15, and a
            // gap of 6 below the strip's top at 75, which is 54.
            EXPECT_FLOAT_EQ(stars->getPositionY(), 75 - 15 - 6) << c.name;
            EXPECT_EQ(reads, std::vector<std::string>{c.read}) << c.name;
        } else {
            EXPECT_EQ(stars, nullptr) << c.name;
            EXPECT_TRUE(reads.empty()) << c.name;
        }
        made->removeFromParent();
    }
}

TEST_F(CollectionTest, TheCollectionIsALightGreyScreenThatFeedsOneCellPerTitle) {
    app().runScene(EscapeCollectionScene::createScene());
    auto* collection = running<EscapeCollectionScene>();
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->getColor(), engine::Color3B(0xe7, 0xe7, 0xe7));
    EXPECT_EQ(collection->getOpacity(), 255);
    EXPECT_EQ(collection->getChildren().size(), 0u);
    // The view argument is null in these calls, so the scene has to answer from the title data
    // alone.
    EXPECT_EQ(collection->numberOfCellsInCollectionView(nullptr),
              static_cast<int>(EscapeDataManager::getInstance()->getTitleDataVector().size()));
    EXPECT_EQ(collection->collectionCellSizeForIndex(nullptr, 0), engine::Size::ZERO);
    CollectionViewCell* made = collection->collectionCellAtIndex(nullptr, 2);
    ASSERT_NE(dynamic_cast<EscapeCollectionCell*>(made), nullptr);
    EXPECT_FLOAT_EQ(made->getTappedScale(), 0.95f);

    // Both calls empty their records and the results are dropped, so the checks below see only
    // what the touch causes.
    effectsPlayed();
    javaCalls({});
    collection->collectionCellTouched(nullptr, made);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"click.mp3"});
    EXPECT_TRUE(javaCalls({"analyticsWithName", "openURL"}).empty());
    // The touch plays its sound but opens no page and leaves the same scene running.
    EXPECT_EQ(running<EscapeCollectionScene>(), collection);
}

TEST_F(CollectionTest, TheLoadingSceneLooksTheSameForEveryType) {
    for (LoadingType type : {LoadingTypeLaunch, LoadingTypeQuitGame}) {
        app().runScene(EscapeLoadingScene::createScene(type));
        auto* loading = running<EscapeLoadingScene>();
        ASSERT_NE(loading, nullptr) << type;
        EXPECT_EQ(loading->getColor(), engine::Color3B(0xe7, 0xe7, 0xe7)) << type;
        EXPECT_EQ(loading->getOpacity(), 255) << type;
        EXPECT_TRUE(loading->getChildren().empty()) << type;
        // Shows that the scene does not move on by itself: the same object is still running
        // afterwards.
        app().advance(1);
        EXPECT_EQ(running<EscapeLoadingScene>(), loading) << type;
    }
}

}  // namespace
}  // namespace periphery_test
