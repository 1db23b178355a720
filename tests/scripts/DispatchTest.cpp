// What every room script does with a key that names none of its steps, at each hand-off.
#include <gtest/gtest.h>

#include "ChristmasActionManager.h"
#include "DataManager.h"
#include "GuestHouseActionManager.h"
#include "HalloweenActionManager.h"
#include "KidsRoomActionManager.h"
#include "PopUpLayer.h"
#include "TempleActionManager.h"
#include "TokyoActionManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

// Gives each room script a key that none of its steps answers to and checks the result at the
// hand-offs for taps, view entries, close-up items and clear pictures. A tap has to complete with
// true in the same frame, so that play goes on; an entry or clear key has to leave its node alone;
// an item key has to be refused without a completion. The scripts are reached through getInstance,
// so the scene that the fixture builds once for "christmas" serves all the rooms of a test.
// Completion records calls, answer and frame, and advance lets time pass so that late effects
// would show.
class DispatchTest : public ScriptTest {
protected:
    DispatchTest() : ScriptTest("christmas") {}
};

TEST_F(DispatchTest, AnUnknownTapKeyGoesOnAtOnceInEveryRoom) {
    using TouchAction = std::function<void(std::string, MainSprite*, const std::function<void(bool)>&)>;
    // The room name only labels failures; it does not switch the title that the fixture has set
    // up.
    struct Case {
        const char* room;
        TouchAction touch;
    };
    const Case cases[] = {
        {"christmas",
         [](auto k, auto v, auto& d) { ChristmasActionManager::getInstance()->touchAction(k, v, d); }},
        {"guesthouse",
         [](auto k, auto v, auto& d) { GuestHouseActionManager::getInstance()->touchAction(k, v, d); }},
        {"halloween",
         [](auto k, auto v, auto& d) { HalloweenActionManager::getInstance()->touchAction(k, v, d); }},
        {"kidsroom",
         [](auto k, auto v, auto& d) { KidsRoomActionManager::getInstance()->touchAction(k, v, d); }},
        {"temple", [](auto k, auto v, auto& d) { TempleActionManager::getInstance()->touchAction(k, v, d); }},
        {"tokyo", [](auto k, auto v, auto& d) { TokyoActionManager::getInstance()->touchAction(k, v, d); }},
    };
    for (const Case& c : cases) {
        FixtureView* view = makeView(34);
        // Counted before the tap, so an overlay that the script adds in error would show as a
        // difference.
        const std::size_t children = view->getChildrenCount();
        Completion done;
        c.touch("no_such_step", view, completion(done));
        EXPECT_EQ(done.calls, 1) << c.room;
        EXPECT_TRUE(done.answer) << c.room;
        // No time has passed since the tap, so even a completion put off by a single frame would
        // still have calls at 0 and fail above.
        EXPECT_EQ(done.frame, frame()) << c.room << ": not at once";
        // A second look after 1 s catches a repeated completion, a late overlay or a late sound.
        advance(1);
        EXPECT_EQ(done.calls, 1) << c.room;
        EXPECT_EQ(view->getChildrenCount(), children) << c.room;
        EXPECT_TRUE(sounds().empty()) << c.room;
        view->removeFromParent();
    }
}

TEST_F(DispatchTest, AnUnknownEntryKeyLeavesTheViewAsBuilt) {
    // One entry per room, in the order of the tap test; a failure reports the index, so "room 2"
    // is Halloween.
    const std::vector<std::function<void(MainSprite*)>> rooms = {
        [](MainSprite* v) { ChristmasActionManager::getInstance()->backAction("no_such_step", v); },
        [](MainSprite* v) { GuestHouseActionManager::getInstance()->backAction("no_such_step", v); },
        [](MainSprite* v) { HalloweenActionManager::getInstance()->backAction("no_such_step", v); },
        [](MainSprite* v) { KidsRoomActionManager::getInstance()->backAction("no_such_step", v); },
        [](MainSprite* v) { TempleActionManager::getInstance()->backAction("no_such_step", v); },
        [](MainSprite* v) { TokyoActionManager::getInstance()->backAction("no_such_step", v); },
    };
    for (std::size_t room = 0; room < rooms.size(); ++room) {
        // The view starts with one overlay, hence the expected count of 1: the unknown key may
        // neither add to it nor remove it.
        FixtureView* view = makeView(34, {"sup_34_rat_0.png"});
        rooms[room](view);
        EXPECT_EQ(view->getChildrenCount(), 1u) << "room " << room;
        // No frames are run here. An effect that was merely scheduled on the view would be found
        // by its running action instead.
        EXPECT_EQ(view->getNumberOfRunningActions(), 0u) << "room " << room;
        view->removeFromParent();
    }
}

TEST_F(DispatchTest, AnUnknownItemKeyIsNotTakenAndNeverCompletes) {
    PopUpLayer* closeUp = PopUpLayer::create();
    ASSERT_NE(closeUp, nullptr);
    scene()->addChild(closeUp);
    const std::size_t children = closeUp->getChildrenCount();
    // All the refused calls share this one record, so a count of 0 at the end covers each of them.
    Completion done;
    // Item keys belong to one room. The guest house accepts "sw" in its own decoration tests,
    // while the Christmas room has to refuse the same key below.
    EXPECT_FALSE(GuestHouseActionManager::getInstance()->itemAction("candy", closeUp, completion(done)));
    EXPECT_FALSE(
        HalloweenActionManager::getInstance()->itemAction("no_such_step", closeUp, completion(done)));
    // The Christmas room has no item steps at all.
    EXPECT_FALSE(ChristmasActionManager::getInstance()->itemAction("sw", closeUp, completion(done)));
    EXPECT_FALSE(ChristmasActionManager::getInstance()->itemAction("", closeUp, completion(done)));
    advance(1);
    EXPECT_EQ(done.calls, 0);
    // An accepted step may queue a flag in this list, as the guest house does with 25 for "sw"; a
    // refused one must leave it empty.
    EXPECT_TRUE(closeUp->pendingFlagIDs.empty());
    EXPECT_EQ(closeUp->getChildrenCount(), children);
}

TEST_F(DispatchTest, AnUnknownClearKeyOnlyLogs) {
    DataManager* data = DataManager::sharedManager();
    // Item 12 and flag 34 are things the Christmas clear scene settles in the ending tests, so
    // they would reveal a clear step that ran by mistake.
    data->addNewItem(12);
    engine::Sprite* picture = engine::Sprite::create();
    ChristmasActionManager::getInstance()->clearAction("no_such_step", picture);
    HalloweenActionManager::getInstance()->clearAction("no_such_step", picture);
    TokyoActionManager::getInstance()->clearAction("no_such_step", picture);
    // At least one of the three calls has to write the first line to the log, and none may write
    // the one ending in 2.
    EXPECT_TRUE(app_->logged("クリアにする"));
    EXPECT_FALSE(app_->logged("クリアにする2"));
    EXPECT_FALSE(data->getEnableFlagWithFlagID(34));
    EXPECT_EQ(data->getItems(), std::vector<int>{12});
    EXPECT_EQ(picture->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace script_test
