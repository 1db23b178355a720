// The build of a view: overlays by kind in their order with their z and names, particles after
// 0.2 s, the uneven scale, a missing back picture, rebuilds in place, what the group builders
// hand on to the pieces and the panel ad.
#include <gtest/gtest.h>

#include "CountUpLabel.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "OrderSprite.h"
#include "SliderSprite.h"
#include "SwitchSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/view/ViewFixture.h"

namespace view_test {
namespace {

using engine::Node;

// What the build test compares for an overlay: its name and its local z.
struct Child {
    std::string name;
    int zOrder;
};

std::vector<Child> namedChildren(const Node* view) {
    std::vector<Child> out;
    for (const Node* child : view->getChildren()) {
        // Children without a name are left out, so they do not disturb the comparison of overlays.
        if (!child->getName().empty())
            out.push_back({child->getName(), child->getLocalZOrder()});
    }
    return out;
}

// Joins the list into one text such as "view_sup_lamp.png@0 ", so one comparison covers names, z
// and order, and a failure prints both lists whole.
std::string describe(const std::vector<Child>& children) {
    std::string text;
    for (const Child& child : children)
        text += child.name + "@" + std::to_string(child.zOrder) + " ";
    return text;
}

int particleCount(const Node* view) {
    int count = 0;
    for (const Node* child : view->getChildren())
        count += dynamic_cast<const engine::ParticleSystem*>(child) ? 1 : 0;
    return count;
}

class ViewBuildTest : public ViewTest {};

TEST_F(ViewBuildTest, OverlaysFollowTheirFlagsInBuildOrder) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        int light;
        int note;
        std::vector<Child> expected;
    };
    // Light and note depend on their values, not just on being set: light 2 and note 1 add a
    // picture in the second case, while light 1 and note 2 add none in the third. The cover at z 1
    // is listed before the light at z 0, so the expected order is that of building, not of z.
    const Case cases[] = {
        {"nothing set", {}, 0, 0, {{"view_sup_lamp.png", 0}}},
        {"every kind",
         {300, 301},
         2,
         1,
         {{"view_sup_lamp.png", 0},
          {"view_sup_box.png", 0},
          {"view_sup_key.png", 0},
          {"view_sup_cover.png", 1},
          {"view_sup_light_2.png", 0},
          {"view_sup_note.png", 2}}},
        {"a removing flag", {300, 302}, 1, 2, {{"view_sup_lamp.png", 0}, {"view_sup_box.png", 0}}},
    };
    for (const Case& c : cases) {
        // A fresh start for each case keeps the flags of the one before from counting; the data
        // manager is fetched again after it.
        restart();
        DataManager* data = DataManager::sharedManager();
        for (int flag : c.flags)
            data->setEnableFlag(flag);
        // Flags and values go in before showView(), because the overlays are chosen while the view
        // is built.
        data->setTemporaryFlag("view_light", c.light);
        data->setOtherFlag("view_note", c.note);
        ASSERT_NE(showView(30), nullptr) << c.name;
        const std::vector<Child> children = namedChildren(view());
        EXPECT_EQ(describe(children), describe(c.expected)) << c.name;
    }
}

TEST_F(ViewBuildTest, OverlaysLieAtTheCentreOfTheBackPicture) {
    DataManager::sharedManager()->setEnableFlag(300);
    ASSERT_NE(showView(30), nullptr);
    const Node* box = view()->getChildByName("view_sup_box.png");
    ASSERT_NE(box, nullptr);
    // Half of the 640 by 704 back picture.
    EXPECT_EQ(box->getPosition(), engine::Vec2(320, 352));
    EXPECT_TRUE(view()->isCascadeOpacityEnabled());
}

TEST_F(ViewBuildTest, ParticlesFollowTwoTenthsOfASecondLater) {
    ASSERT_NE(showView(30), nullptr);
    // 0.18 s runs 11 frames and 0.05 s three more, so the two checks stand on either side of the
    // 12 frames that make 0.2 s.
    app_->advance(0.18f);
    EXPECT_EQ(particleCount(view()), 0);
    app_->advance(0.05f);
    ASSERT_EQ(particleCount(view()), 1);
    const engine::ParticleSystem* particle = view()->particleList.front();
    EXPECT_EQ(particle->getTotalParticles(), 12);
    EXPECT_EQ(particle->getGravity(), engine::Vec2(0, -0.5f * 640));
    // Half the picture's width and a quarter of its height: 704 / 4 = 176.
    EXPECT_EQ(particle->getPosition(), engine::Vec2(320, 176));
}

TEST_F(ViewBuildTest, ARebuildWithinTheDelayStartsOnlyItsOwnParticles) {
    ASSERT_NE(showView(30), nullptr);
    app_->advance(0.1f);
    view()->reloadSprite(false, ReplaceTypeReload);
    // By now 15 frames have passed since the first build but 9 since the rebuild. Finding no
    // particles shows that the first build's delayed start was dropped; six frames later the
    // rebuild's own start has come, once.
    app_->advance(0.15f);
    EXPECT_EQ(particleCount(view()), 0);
    app_->advance(0.1f);
    EXPECT_EQ(particleCount(view()), 1);
    EXPECT_EQ(view()->particleList.size(), 1u);
}

TEST_F(ViewBuildTest, TheViewFillsItsRectangleWithTwoScales) {
    ASSERT_NE(showView(30, engine::Rect(320, 500, 640, 800)), nullptr);
    EXPECT_FLOAT_EQ(view()->getScaleX(), 1.0f);
    // The picture is 640 by 704, so the width keeps scale 1 and the height is stretched by about
    // 1.14. With the centre at 500 and a height of 800, the lower edge lies at 100.
    EXPECT_FLOAT_EQ(view()->getScaleY(), 800.0f / 704);
    const engine::Rect box = view()->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.y, 100);
    EXPECT_FLOAT_EQ(box.size.height, 800);
}

TEST_F(ViewBuildTest, AMissingBackPictureGivesNoView) {
    EXPECT_EQ(showView(49), nullptr);
    // The log names the picture that could not be found.
    EXPECT_TRUE(app_->logged("back_49.png"));
}

TEST_F(ViewBuildTest, TheEntrySoundPlaysOnCreationOnly) {
    // create() is given just a rectangle, so the view to build has to be set here first.
    DataManager::sharedManager()->setNowBack(30, ReplaceTypeReload);
    engine::RefPtr<MainSprite> built(MainSprite::create(engine::Rect(320, 452, 640, 704)));
    ASSERT_TRUE(built);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_enter.mp3"});
    // The first argument decides the sound: a rebuild with false is silent, one with true plays
    // the entry sound again.
    built->reloadSprite(false, ReplaceTypeReload);
    EXPECT_TRUE(soundsPlayed().empty());
    built->reloadSprite(true, ReplaceTypeReload);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_enter.mp3"});
}

TEST_F(ViewBuildTest, AnInPlaceWarpLaysOutTheNewViewBeforeItTakesItsBackPicture) {
    ASSERT_NE(showView(30), nullptr);
    MainSprite* before = view();
    before->warp(34, ReplaceTypeReload);
    ASSERT_EQ(view(), before);
    EXPECT_EQ(view()->getContentSize(), engine::Size(320, 352));
    const Node* lamp = view()->getChildByName("view_sup_lamp.png");
    ASSERT_NE(lamp, nullptr);
    // Centred on the picture the view showed while it was laid out: the old one, 640x704.
    EXPECT_EQ(lamp->getPosition(), engine::Vec2(320, 352));
    EXPECT_EQ(play()->viewsBuilt(), 1);
}

TEST_F(ViewBuildTest, AnotherTypeSwapsTheViewThroughTheDelegate) {
    ASSERT_NE(showView(30), nullptr);
    // Held because the old view is taken off its parent when the fade ends and is still looked at
    // after that.
    engine::RefPtr<MainSprite> old(view());
    old->warp(31, ReplaceTypeFade);
    EXPECT_EQ(play()->viewsBuilt(), 2);
    // During the fade the old view stays in the scene and one layer blocks touches; after 0.2 s,
    // or 12 frames, both are gone.
    EXPECT_EQ(old->getParent(), play());
    EXPECT_EQ(blockingLayers(), 1);
    app_->advance(0.2f);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_NE(view(), old.get());
    EXPECT_EQ(blockingLayers(), 0);
}

TEST_F(ViewBuildTest, TheGroupBuildersHandTheirKeysOnToThePieces) {
    DataManager::sharedManager()->setEnableFlag(356);
    ASSERT_NE(showView(35), nullptr);
    ASSERT_EQ(view()->labelList.size(), 3u) << "a dial whose needFlagID is 0 is never built";
    for (CountUpLabel* dial : view()->labelList)
        EXPECT_EQ(dial->getPlaySE(), "view_dial.mp3");
    EXPECT_EQ(view()->rotateList.size(), 13u) << "a rotating piece whose needFlagID is 0 is built";

    ASSERT_EQ(view()->switchList.size(), 2u);
    const SwitchSprite* first = view()->switchList[0];
    const SwitchSprite* second = view()->switchList[1];
    EXPECT_EQ(first->getFileName(), "view_sw_0");
    EXPECT_EQ(second->getFileName(), "view_sw_1");
    EXPECT_EQ(first->getPlaySE(), "view_sw.mp3") << "the group's sound for a switch without one";
    EXPECT_EQ(second->getPlaySE(), "view_sw_own.mp3");
    // The group's "zOrder" orders the switches among the view's children, an entry's the scene.
    EXPECT_EQ(first->getLocalZOrder(), 4);
    EXPECT_EQ(second->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(first->getGlobalZOrder(), 6);
    EXPECT_FLOAT_EQ(second->getGlobalZOrder(), 0);

    ASSERT_EQ(view()->orderList.size(), 2u);
    for (const OrderSprite* slot : view()->orderList) {
        EXPECT_EQ(slot->getSelectedZOrder(), 7);
        EXPECT_EQ(slot->getPlaySE(), "view_ord.mp3");
    }
    ASSERT_EQ(view()->sliderList.size(), 1u);
    EXPECT_EQ(view()->sliderList[0]->getPlaySE(), "view_sl.mp3");
}

TEST_F(ViewBuildTest, GroupFlagsDecideWhetherAGroupIsBuiltAtAll) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        std::size_t switches, slots, sliders;
    };
    const Case cases[] = {
        {"every group", {356}, 2, 2, 1},
        {"the switch group's needed flag unset", {}, 0, 2, 1},
        {"the removing flags set", {356, 353, 354, 355}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        restart();
        for (int flag : c.flags)
            DataManager::sharedManager()->setEnableFlag(flag);
        ASSERT_NE(showView(35), nullptr) << c.name;
        EXPECT_EQ(view()->switchList.size(), c.switches) << c.name;
        EXPECT_EQ(view()->orderList.size(), c.slots) << c.name;
        EXPECT_EQ(view()->sliderList.size(), c.sliders) << c.name;
        EXPECT_EQ(view()->labelList.size(), 3u) << c.name << ": other groups are built";
    }
}

TEST_F(ViewBuildTest, ThePanelAdIsPlacedFromItsRecordAndFlags) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        const char* logLine;
    };
    // Flag 300 is needed for the ad and flag 309 ends it. The last case sets both, which shows
    // that the ending flag wins. The outcome is read from the log, since the ad is not looked up
    // as a node.
    const Case cases[] = {
        {"needed flag missing", {}, "必要フラグ不足によるパネル広告表示不可"},
        {"shown", {300}, "ad kit: setFrame||64|226|320|192"},
        {"ended by a flag", {300, 309}, "広告表示終了のフラグが立っているのでパネル広告表示不可"},
    };
    for (const Case& c : cases) {
        restart();
        for (int flag : c.flags)
            DataManager::sharedManager()->setEnableFlag(flag);
        ASSERT_NE(showView(30), nullptr) << c.name;
        EXPECT_TRUE(app_->logged(c.logLine)) << c.name;
    }
}

}  // namespace
}  // namespace view_test
