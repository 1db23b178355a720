// Every step of the four rooms on a view that lacks what the step looks for, in a title whose
// data lacks the rooms' frames, stories and particle files: nothing crashes, and every tap step
// still completes once.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "HalloweenActionManager.h"
#include "KidsRoomActionManager.h"
#include "TempleActionManager.h"
#include "TokyoActionManager.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using BackAction = std::function<void(const std::string&, MainSprite*)>;

class BareViewTest : public ScriptTest {
protected:
    // The Christmas room's data: none of the other rooms' pictures are in it.
    BareViewTest() : ScriptTest("christmas") {}
};

TEST_F(BareViewTest, EveryStepOfTheFourRoomsSurvivesMissingData) {
    struct Room {
        const char* name;
        BackAction back;
        TouchAction touch;
        std::vector<std::string> backKeys;
        std::vector<std::string> tapKeys;
    };
    const Room rooms[] = {
        {"tokyo",
         [](auto& k, auto v) { TokyoActionManager::getInstance()->backAction(k, v); },
         [](auto& k, auto v, auto& d) { TokyoActionManager::getInstance()->touchAction(k, v, d); },
         {"long_light", "hole", "wheel", "wheel_out", "ufo"},
         {"printer", "light_1", "catfood", "driver", "mouse", "piano_3", "apple"}},
        {"kidsroom",
         [](auto& k, auto v) { KidsRoomActionManager::getInstance()->backAction(k, v); },
         [](auto& k, auto v, auto& d) { KidsRoomActionManager::getInstance()->touchAction(k, v, d); },
         {"propeller", "whiteboard", "flower", "propeller_up", "clock", "train"},
         {"handle_0", "propeller_switch", "propeller_switch", "marker", "monkey", "egg_1", "pendulum",
          "basket", "soccer"}},
        {"temple",
         [](auto& k, auto v) { TempleActionManager::getInstance()->backAction(k, v); },
         [](auto& k, auto v, auto& d) { TempleActionManager::getInstance()->touchAction(k, v, d); },
         {"monkey", "light", "mouse", "tanuki"},
         {"match", "towel", "money_0", "money_2", "pig_5", "cloud", "tanuki"}},
        {"halloween",
         [](auto& k, auto v) { HalloweenActionManager::getInstance()->backAction(k, v); },
         [](auto& k, auto v, auto& d) { HalloweenActionManager::getInstance()->touchAction(k, v, d); },
         {"spider", "cat", "tower", "ghost", "grave", "macaron"},
         {"candle", "monkey", "pig", "scop", "cantclear"}},
    };
    for (const bool minigame : {false, true}) {
        for (const Room& room : rooms) {
            SCOPED_TRACE(std::string(room.name) + (minigame ? " in the minigame" : ""));
            TearDown();
            SetUp();
            // Every flag a step tests, so that every road is taken.
            setFlags({6, 13, 17, 18, 19, 20, 22, 24, 26, 32, 33});
            DataManager::sharedManager()->setOtherFlag("dark", 1);
            if (minigame)
                playMinigame();
            FixtureView* view = makeView(14);
            for (const std::string& key : room.backKeys)
                room.back(key, view);
            for (const std::string& key : room.tapKeys) {
                Completion done;
                room.touch(key, view, completion(done));
                advance(25);
                EXPECT_EQ(done.calls, 1) << key;
            }
        }
    }
}

}  // namespace
}  // namespace script_test
