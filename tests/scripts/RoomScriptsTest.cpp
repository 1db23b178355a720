// Which room script hears each road under each played title: the view's keys go to the Christmas
// room whatever the title, the close-up's to the guest house and, under "halloween", to the
// Halloween room as well, and the clear step to the Christmas room under "tindlewick" only.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "EscapeDataManager.h"
#include "PopUpLayer.h"
#include "RoomScripts.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

struct Routes {
    const char* room;  // the fixture title's folder
    const char* title;
    bool halloweenItems;
    bool christmasClear;
};

std::ostream& operator<<(std::ostream& out, const Routes& routes) {
    return out << routes.title;
}

class RoomScriptsTest : public ScriptTest, public testing::WithParamInterface<Routes> {
protected:
    RoomScriptsTest() : ScriptTest(GetParam().room) {}
};

TEST_P(RoomScriptsTest, EachRoadReachesTheRoomsOfItsTitle) {
    const Routes& routes = GetParam();
    ASSERT_EQ(EscapeDataManager::getInstance()->getPlayTitleName(), routes.title);

    // A Christmas step runs its time; a Halloween key is one the Christmas room does not know.
    Completion pendulum;
    RoomScripts::touchAction("pendulum", makeView(14), completion(pendulum));
    Completion candle;
    RoomScripts::touchAction("candle", makeView(14), completion(candle));
    EXPECT_EQ(candle.calls, 1) << "at once";
    EXPECT_EQ(pendulum.calls, 0);
    advance(4.1f);
    EXPECT_EQ(pendulum.calls, 1);

    PopUpLayer* closeUp = PopUpLayer::create();
    ASSERT_NE(closeUp, nullptr);
    scene()->addChild(closeUp);
    Completion item;
    EXPECT_TRUE(RoomScripts::itemAction("sw", closeUp, completion(item)));
    EXPECT_EQ(RoomScripts::itemAction("candy", closeUp, completion(item)), routes.halloweenItems);
    EXPECT_FALSE(RoomScripts::itemAction("no_such_step", closeUp, completion(item)));

    engine::Sprite* picture = engine::Sprite::create();
    RoomScripts::clearAction("clear", picture, routes.title);
    EXPECT_EQ(app_->logged("クリアにする2"), routes.christmasClear);
    EXPECT_EQ(DataManager::sharedManager()->getEnableFlagWithFlagID(34), routes.christmasClear);
    EXPECT_EQ(picture->getChildrenCount(), 0u) << "the Halloween clear step is not reached";
}

INSTANTIATE_TEST_SUITE_P(Titles, RoomScriptsTest,
                         testing::Values(Routes{"christmas", "tindlewick", false, true},
                                         Routes{"halloween", "halloween", true, false},
                                         Routes{"guesthouse", "guesthouse", false, false}),
                         [](const testing::TestParamInfo<Routes>& info) { return info.param.title; });

}  // namespace
}  // namespace script_test
