// The item close-up: its layout and opening, the close button, turning, dials, the chain of an
// area, "change" with the item exchange, removeAfterUse, needReload, and keys no item step takes.
#include <gtest/gtest.h>

#include "CountUpLabel.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "PopUpLayer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/view/ViewFixture.h"

namespace view_test {
namespace {

using engine::Value;

DataManager* data() {
    return DataManager::sharedManager();
}

class PopUpTest : public ViewTest {
protected:
    // View 30 with item `item` held and opened in the close-up, past its opening.
    PopUpLayer* open(int item) {
        // The caller has to check for null, which means the view could not be shown.
        if (!showView(30))
            return nullptr;
        data()->addNewItem(item);
        // The item is held and marked as the shown one before the close-up is asked for, since
        // showPopUp() is not told which item to open.
        data()->setShowingItemID(item);
        view()->showPopUp();
        // 0.35 s is 21 frames; the layout test finds the opening finished after 20.
        app_->advance(0.35f);
        // Drains the sounds made so far, so that a test compares just those of its own taps.
        soundsPlayed();
        return popUp();
    }
    PopUpLayer* popUp() const { return dynamic_cast<PopUpLayer*>(play()->getChildByName("popup")); }
    // A tap at fractions of the close-up's frame.
    void tapFrame(float fx, float fy) {
        // Fractions count from the bottom left: on the 512 wide frame 0.25 is 128 from the edge.
        // The close-up must be open, as the pointer is not checked.
        const engine::Rect box = popUp()->frameSprite->getBoundingBox();
        app_->tap(engine::Vec2(box.origin.x + fx * box.size.width, box.origin.y + fy * box.size.height));
    }
    bool shows(const char* frame) const {
        return popUp()->itemSprite->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
};

TEST_F(PopUpTest, TheCloseUpIsLaidOutOverTheViewAndOpens) {
    ASSERT_NE(showView(30), nullptr);
    data()->addNewItem(300);
    data()->setShowingItemID(300);
    // Opened by hand rather than with open(), which would already have run past the opening that
    // is checked here.
    view()->showPopUp();
    PopUpLayer* layer = popUp();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    EXPECT_EQ(layer->getOpacity(), 150);
    // The rectangle holds the centre and the size: 452 + 704 / 2 = 804, the top edge, which is
    // where the touch-through area starts.
    EXPECT_EQ(layer->getMainRect(), engine::Rect(320, 452, 640, 704));
    EXPECT_FLOAT_EQ(layer->getTouchThroughRect().origin.y, 804);
    EXPECT_EQ(layer->frameSprite->getContentSize(), engine::Size(512, 512));
    EXPECT_EQ(layer->frameSprite->getPosition(), engine::Vec2(320, 480));
    EXPECT_FLOAT_EQ(layer->itemSprite->getScale(), 2);
    EXPECT_EQ(layer->closeMenu->getPosition(), engine::Vec2(0, 512));
    ASSERT_EQ(layer->labelList.size(), 1u);
    EXPECT_EQ(layer->labelList[0]->getString(), "A");
    EXPECT_FALSE(layer->getEnable());
    // Taps during the opening do nothing.
    tapFrame(0.25f, 0.25f);
    // Once the close-up is open, a tap at this spot turns the item to angle 1, so 0 shows that the
    // tap was ignored.
    EXPECT_EQ(layer->getAngle(), 0);
    app_->advance(0.32f);
    EXPECT_TRUE(layer->getEnable());
    EXPECT_FLOAT_EQ(layer->frameSprite->getScale(), 1);
    EXPECT_EQ(layer->frameSprite->getOpacity(), 255);
}

TEST_F(PopUpTest, TheCloseButtonClosesOnceAndForgetsTheShownItem) {
    PopUpLayer* layer = open(300);
    ASSERT_NE(layer, nullptr);
    // Closing takes the layer off its parent, so this reference keeps it alive for the checks that
    // follow. Other tests here that close the layer do the same.
    engine::RefPtr<PopUpLayer> keep(layer);
    // The top left corner of the frame, where the layout test finds the close menu. It is worked
    // out once, so both taps hit the same point.
    const engine::Vec2 button = layer->frameSprite->convertToWorldSpace(engine::Vec2(0, 512));
    app_->tap(button);
    app_->tap(button);
    EXPECT_FALSE(layer->getEnable());
    // The shown item is still known while the closing runs; it is forgotten by the time the layer
    // is gone, within the 15 frames of 0.25 s.
    EXPECT_EQ(data()->getShowingItemID(), 300);
    app_->advance(0.25f);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(data()->getShowingItemID(), 0);
}

TEST_F(PopUpTest, TurningAreasStepThroughTheAnglePicturesWithoutWrapping) {
    PopUpLayer* layer = open(300);
    ASSERT_NE(layer, nullptr);
    tapFrame(0.25f, 0.25f);
    EXPECT_TRUE(shows("view_item_300_a.png"));
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_turn.mp3"});
    tapFrame(0.25f, 0.25f);
    EXPECT_TRUE(shows("view_item_300_b.png"));
    EXPECT_TRUE(soundsPlayed().empty()) << "no sound for the second picture";
    tapFrame(0.25f, 0.25f);
    // The angle goes 0, 1, 2 and then stays at 2; with wrapping, the third tap would have brought
    // back the first picture.
    EXPECT_EQ(layer->getAngle(), 2);
    EXPECT_TRUE(shows("view_item_300_b.png"));
    EXPECT_EQ(layer->itemSprite->getChildrenCount(), 1u) << "the dial stays on the picture";
}

TEST_F(PopUpTest, ASolvedDialCodeQueuesItsFlagAndGoesOnBehindALayer) {
    PopUpLayer* layer = open(300);
    ASSERT_NE(layer, nullptr);
    // This area turns the dial, here from A to B, which is the code the item asks for.
    tapFrame(0.75f, 0.25f);
    EXPECT_EQ(layer->labelList[0]->getString(), "B");
    EXPECT_EQ(data()->getPasscode(), "B");
    EXPECT_TRUE(app_->logged("正解"));
    // The flag waits in this list and is not set yet. After 33 frames (0.55 s) the opening sound
    // has played and the flag is still off; 15 frames later it is on.
    EXPECT_EQ(layer->pendingFlagIDs, std::vector<int>{330});
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_dial.mp3"});
    app_->advance(0.55f);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_open.mp3"});
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(330));
    app_->advance(0.25f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(330));
}

TEST_F(PopUpTest, AnItemUsedOnTheCloseUpIsExchangedForTheNewOne) {
    // The second item has to be in the bag before it can be selected below.
    data()->addNewItem(301);
    PopUpLayer* layer = open(300);
    ASSERT_NE(layer, nullptr);
    data()->setSelectedItemID(301);
    tapFrame(0.25f, 0.75f);
    EXPECT_TRUE(app_->logged("選択アングルが不正 0")) << "the area needs one turn";
    tapFrame(0.25f, 0.25f);
    // The same tap that was refused at angle 0 is taken after one turn.
    tapFrame(0.25f, 0.75f);
    // Both the item shown and the one used on it are gone, with 302 in their place.
    EXPECT_EQ(data()->getItems(), std::vector<int>{302});
    EXPECT_EQ(data()->getSelectedItemID(), 0);
    EXPECT_EQ(data()->getShowingItemID(), 302);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(331));
    // The new item starts at its first picture although the old one had been turned, and the old
    // dial is gone from both the label list and the picture.
    EXPECT_EQ(layer->getAngle(), 0);
    EXPECT_TRUE(shows("view_item_302.png"));
    EXPECT_TRUE(layer->labelList.empty());
    EXPECT_EQ(layer->itemSprite->getChildrenCount(), 0u);
}

TEST_F(PopUpTest, AChangeUsesUpTheSelectedItemEvenWhenTheAreaAsksForNone) {
    // Item 303's area asks for no item and exchanges 303 for 305.
    struct Case {
        const char* name;
        int selected;
        std::vector<int> items;
        bool kept;
    };
    const Case cases[] = {
        {"a plain item", 301, {305}, false},
        {"an item whose own flags are not all set", 304, {304, 305}, true},
    };
    for (const Case& c : cases) {
        restart();
        data()->addNewItem(c.selected);
        ASSERT_NE(open(303), nullptr) << c.name;
        data()->setSelectedItemID(c.selected);
        tapFrame(0.5f, 0.5f);
        EXPECT_EQ(data()->getItems(), c.items) << c.name;
        EXPECT_EQ(data()->getSelectedItemID(), 0) << c.name;
        EXPECT_EQ(app_->logged("表示アイテムを削除しない"), c.kept) << c.name;
    }
}

TEST_F(PopUpTest, TheNewDialsAreLaidOutOnThePictureAsItStoodBeforeTheExchange) {
    PopUpLayer* layer = open(303);
    ASSERT_NE(layer, nullptr);
    tapFrame(0.5f, 0.5f);
    EXPECT_TRUE(shows("view_item_301.png"));
    ASSERT_EQ(layer->labelList.size(), 1u);
    EXPECT_EQ(layer->labelList[0]->getString(), "C");
    // Half the old picture's 256 points, not half the new one's 128.
    EXPECT_EQ(layer->labelList[0]->getPosition(), engine::Vec2(128, 128));
}

TEST_F(PopUpTest, RemoveAfterUseUsesUpTheItemShownAfterTheExchange) {
    // Item 302's area gives 303 and uses up the item shown then; flag 333 decides whether 302 is
    // exchanged for 303 or stays beside it.
    struct Case {
        const char* name;
        bool exchanged;
        std::vector<int> items;
    };
    const Case cases[] = {
        {"exchanged", true, {}},
        {"kept beside the new item", false, {302}},
    };
    for (const Case& c : cases) {
        restart();
        if (c.exchanged)
            data()->setEnableFlag(333);
        PopUpLayer* layer = open(302);
        ASSERT_NE(layer, nullptr) << c.name;
        engine::RefPtr<PopUpLayer> keep(layer);
        tapFrame(0.5f, 0.5f);
        EXPECT_EQ(app_->logged("表示アイテムを削除しない"), !c.exchanged) << c.name;
        EXPECT_EQ(data()->getItems(), c.items) << c.name;
        EXPECT_EQ(data()->getShowingItemID(), 0) << c.name;
        EXPECT_EQ(layer->getParent(), nullptr) << c.name << ": closed at once";
    }
}

TEST_F(PopUpTest, AKeyNoItemStepTakesGoesOnAndTheViewIsRebuilt) {
    PopUpLayer* layer = open(300);
    ASSERT_NE(layer, nullptr);
    engine::RefPtr<PopUpLayer> keep(layer);
    MainSprite* before = view();
    // A leftover letter serves as a marker: the rebuild empties the passcode, so finding it empty
    // shows that the rebuild took place.
    data()->appendPasscode("X");
    tapFrame(0.75f, 0.75f);
    EXPECT_EQ(data()->getPasscode(), "") << "rebuilt in place";
    EXPECT_EQ(blockingLayers(), 0);
    EXPECT_TRUE(data()->getItems().empty());
    EXPECT_EQ(layer->getParent(), nullptr);
    // The same object is rebuilt, not swapped for another, and no blocking layer is left behind.
    EXPECT_EQ(view(), before);
    EXPECT_TRUE(app_->logged("アイテムのカスタムview_unknownを受けるステップがありません"));
}

TEST_F(PopUpTest, TouchesOutsideTheFrameAreSwallowedBelowTheViewsTopEdge) {
    // One area covers the whole view, so a touch that got through to it would set flag 399. It has
    // to be in place before open() builds the view.
    setTouchAreas(30, {map({{"x", Value(0.0)},
                            {"y", Value(0.0)},
                            {"width", Value(1.0)},
                            {"height", Value(1.0)},
                            {"enFlagID", Value(399)}})});
    PopUpLayer* layer = open(300);
    ASSERT_NE(layer, nullptr);
    // What lies above the view (the item bar) hears the touches the close-up lets through.
    int barTouches = 0;
    engine::Node* bar = engine::Node::create();
    // Z -1 puts the bar beneath the close-up, which lies at 1, so the bar hears just what the
    // close-up lets through.
    play()->addChild(bar, -1);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&barTouches](engine::Touch*, engine::Event*) {
        ++barTouches;
        return true;
    };
    bar->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, bar);
    // Height 300 is within the view, which reaches from 100 to 804; the second tap at 900 is above
    // it.
    app_->tap(engine::Vec2(30, 300));
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(399)) << "the view beside the frame";
    EXPECT_EQ(barTouches, 0);
    app_->tap(engine::Vec2(30, 900));
    EXPECT_EQ(barTouches, 1) << "above the view's top edge";
}

}  // namespace
}  // namespace view_test
