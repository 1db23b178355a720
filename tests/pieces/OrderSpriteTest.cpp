#include <gtest/gtest.h>

#include "DataManager.h"
#include "OrderSprite.h"
#include "PieceFixture.h"
#include "engine/platform/FileUtils.h"

namespace pieces_test {
namespace {

using engine::Value;
using engine::ValueMap;
using engine::Vec2;

const Vec2 kCentre(320, 352);

class OrderSpriteTest : public PieceTest {
protected:
    // Builds slot `number` as the view does: at the view's centre, with the group's sound and
    // lifted z-order.
    OrderSprite* build(const ValueMap& entry, int number, const Value& answer = Value()) {
        // A slot that cannot be created stays out of the view and comes back as null. Position and
        // default position get the same point, so comparing with kCentre tells a lifted slot from
        // one that was put back.
        OrderSprite* slot = OrderSprite::create(entry, answer, "piece_order", number, kViewSize);
        if (!slot)
            return nullptr;
        slot->setPosition(kCentre);
        slot->setDefaultPos(kCentre);
        slot->setPlaySE("piece_order.mp3");
        slot->setSelectedZOrder(50);
        view->addChild(slot);
        return slot;
    }
    // An entry with nothing but a starting content: no key of its own, no lift distance and no
    // content tied to a flag.
    static ValueMap startingAt(int content) {
        return map({{"index", Value(map({{"default", Value(content)}}))}});
    }
    // The placements belong to the whole group and not to the entry of a slot, so the tests hand
    // them to useItem() themselves.
    const Value setItem() const { return engine::valueAt(group("orderSprites"), "setItem"); }
};

TEST_F(OrderSpriteTest, BuildsFromItsEntryAndStoresItsContent) {
    OrderSprite* first = build(entry("orderSprites", 0), 0);  // content 1, local z-order 5
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "piece_order_0");
    EXPECT_EQ(first->getIndex(), 1);
    EXPECT_TRUE(showsFrame(first, "piece_order_0_1.png"));
    EXPECT_EQ(first->getLocalZOrder(), 5);
    EXPECT_EQ(first->getDistance(), Vec2(0, 70.4f)) << "a tenth of the view's height";
    // Without a key in its entry, a slot stores its content under "order_" plus its name. The
    // second slot uses the key from its entry instead.
    EXPECT_EQ(data->getTemporaryFlag("order_piece_order_0").asInt(), 1);

    OrderSprite* second = build(entry("orderSprites", 1), 1);  // empty, key "piece_cup", its own lift
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getIndex(), 0);
    // Content 0 needs no picture: the slot exists all the same, with a size of 0 x 0.
    EXPECT_EQ(second->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(second->getDistance(), Vec2(0, 35.2f));
    EXPECT_EQ(data->getTemporaryFlag("piece_cup").asInt(), 0);
}

TEST_F(OrderSpriteTest, TheStartingContentComesFromTheCodeThenTheFlagThenWithFlagThenTheDefault) {
    const ValueMap withFlag = entry("orderSprites", 0);  // default 1, flag 208 gives 2
    EXPECT_EQ(build(withFlag, 0)->getIndex(), 1);
    data->setEnableFlag(208);
    EXPECT_EQ(build(withFlag, 0)->getIndex(), 1) << "the stored content wins over a flag set later";
    // Drops the stored 1, which would win again otherwise. Flag 208 is set once more afterwards,
    // so the build finds the entry's content for that flag, 2.
    data->resetAllData(false);
    data->setEnableFlag(208);
    EXPECT_EQ(build(withFlag, 0)->getIndex(), 2) << "after a reset the flag counts";

    const Value answer = engine::valueAt(group("orderSprites"), "answer");  // "32", flag 206
    data->setEnableFlag(206);
    // A slot takes the character of the code at its own number: "32" gives 3 to slot 0 and 2 to
    // slot 1. The code also beats the stored content, which is 2 for slot 0 at this point.
    EXPECT_EQ(build(withFlag, 0, answer)->getIndex(), 3);
    EXPECT_EQ(data->getTemporaryFlag("order_piece_order_0").asInt(), 3)
        << "the build stores the solved content";
    EXPECT_EQ(build(startingAt(1), 1, answer)->getIndex(), 2);
    const Value shortCode(map({{"answer", Value("3")}, {"secure", Value(true)}, {"enFlagID", Value(206)}}));
    // The code has one character, so nothing is left for slot 1. It comes out empty, although its
    // default is 1 and the build before stored a 2 under the same key.
    EXPECT_EQ(build(startingAt(1), 1, shortCode)->getIndex(), 0) << "past the end of the code";
}

TEST_F(OrderSpriteTest, LiftingAndPuttingBack) {
    OrderSprite* empty = build(startingAt(0), 1);
    takeEffects();
    empty->up();
    EXPECT_FALSE(empty->getIsSelected());
    EXPECT_TRUE(takeEffects().empty()) << "an empty slot is not lifted and plays nothing";

    OrderSprite* slot = build(startingAt(2), 0);
    // The entry gives no distance, so the lift is the default of 0.1 * 704 = 70.4 points. The
    // z-order goes to the 50 set in build() and returns to 0 with down().
    slot->up();
    EXPECT_TRUE(slot->getIsSelected());
    EXPECT_EQ(slot->getPosition(), kCentre + Vec2(0, 70.4f));
    EXPECT_EQ(slot->getLocalZOrder(), 50);
    slot->down();
    EXPECT_FALSE(slot->getIsSelected());
    EXPECT_EQ(slot->getPosition(), kCentre);
    EXPECT_EQ(slot->getLocalZOrder(), 0);
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"piece_order.mp3", "piece_order.mp3"}));
}

TEST_F(OrderSpriteTest, ASwapMovesTheContentAndEmptiesTheLiftedSlot) {
    OrderSprite* lifted = build(startingAt(3), 0);
    OrderSprite* tapped = build(startingAt(0), 1);
    lifted->up();
    takeEffects();
    // As the view swaps: the lifted slot's content first, then the two changes.
    const int liftedContent = lifted->getIndex();
    // Overwrites the index of the lifted slot, so its 3 has to be saved by now. Reading it after
    // this line would give 0 and leave both slots empty.
    lifted->change(tapped->getIndex());
    tapped->change(liftedContent);
    EXPECT_EQ(lifted->getIndex(), 0);
    EXPECT_EQ(lifted->getOpacity(), 0);
    EXPECT_EQ(tapped->getIndex(), 3);
    EXPECT_TRUE(showsFrame(tapped, "piece_order_1_3.png"));
    EXPECT_EQ(tapped->getOpacity(), 255);
    // change() ends the lift as well, so a swap needs no call of down().
    for (OrderSprite* slot : {lifted, tapped}) {
        EXPECT_FALSE(slot->getIsSelected());
        EXPECT_EQ(slot->getPosition(), kCentre);
        EXPECT_EQ(slot->getLocalZOrder(), 0);
    }
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_order.mp3"}) << "the emptied slot is silent";
    EXPECT_EQ(data->getTemporaryFlag("order_piece_order_0").asInt(), 0);
    EXPECT_EQ(data->getTemporaryFlag("order_piece_order_1").asInt(), 3);
}

TEST_F(OrderSpriteTest, TheSelectedItemFillsAnEmptySlotThatNamesIt) {
    data->addNewItem(210);
    data->setSelectedItemID(210);
    OrderSprite* filled = build(startingAt(1), 0);
    // A refused call has to leave the item and its selection alone, because the successful call
    // further down depends on both.
    EXPECT_FALSE(filled->useItem(setItem())) << "a filled slot takes no item";
    OrderSprite* empty = build(startingAt(0), 1);
    EXPECT_FALSE(empty->useItem(Value())) << "no placements";
    takeEffects();
    ASSERT_TRUE(empty->useItem(setItem()));
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_order.mp3"});
    // One placement has several effects together: it sets its flag, takes the item away, clears
    // the selection, and shows and stores the new content.
    EXPECT_TRUE(data->getEnableFlagWithFlagID(207));
    EXPECT_FALSE(data->findItemWithItemID(210));
    EXPECT_EQ(data->getSelectedItemID(), 0);
    EXPECT_EQ(empty->getIndex(), 3);
    EXPECT_TRUE(showsFrame(empty, "piece_order_1_3.png"));
    EXPECT_EQ(data->getTemporaryFlag("order_piece_order_1").asInt(), 3);
}

TEST_F(OrderSpriteTest, OnlyTheFirstMatchingPlacementIsUsed) {
    const Value twoPlacements =
        list({Value(map({{"needItemID", Value(210)}, {"enFlagID", Value(242)}, {"setIndex", Value(1)}})),
              Value(map({{"needItemID", Value(210)}, {"enFlagID", Value(243)}, {"setIndex", Value(2)}}))});
    data->addNewItem(210);
    data->setSelectedItemID(211);
    OrderSprite* slot = build(startingAt(0), 0);
    EXPECT_FALSE(slot->useItem(twoPlacements)) << "another item is selected";
    data->setSelectedItemID(210);
    EXPECT_TRUE(slot->useItem(twoPlacements));
    EXPECT_EQ(slot->getIndex(), 1);
    EXPECT_TRUE(data->getEnableFlagWithFlagID(242));
    EXPECT_FALSE(data->getEnableFlagWithFlagID(243));
}

TEST_F(OrderSpriteTest, AnEmptyHandMatchesAPlacementWithoutAnItemAndSetsFlagZero) {
    // Nothing selected reads 0, and so do the placement's absent "needItemID" and "enFlagID".
    OrderSprite* slot = build(startingAt(0), 1);
    data->setSelectedItemID(0);
    app->logs().clear();
    EXPECT_TRUE(slot->useItem(list({Value(map({{"setIndex", Value(2)}}))})));
    EXPECT_EQ(slot->getIndex(), 2);
    EXPECT_TRUE(showsFrame(slot, "piece_order_1_2.png"));
    EXPECT_EQ(data->getTemporaryFlag("order_piece_order_1").asInt(), 2);
    EXPECT_TRUE(engine::valueAt(data->getEnableFlags(), "0").asBool());
    EXPECT_TRUE(app->logged("フラグ出力"));
    const engine::ValueMap saved = engine::FileUtils::getInstance()->getValueMapFromFile(
        app->writablePath() + "Titles/Christmas/Datas/flagData.plist");
    EXPECT_TRUE(engine::valueAt(saved, "0").asBool());
    EXPECT_FALSE(data->getEnableFlagWithFlagID(0)) << "a flag ID below 1 still reads as not set";
}

TEST_F(OrderSpriteTest, AMissingPictureOfTheStartingContentGivesNoSlot) {
    // Content 9 of slot 0 has no picture. Content 0 is the one that builds without a picture, so a
    // missing one is not passed off as an empty slot.
    EXPECT_EQ(build(startingAt(9), 0), nullptr);
}

}  // namespace
}  // namespace pieces_test
