/*
 * Checks how the play scene changes its view when DataManager is given a new view number and a
 * replace type. setNowBack alone sets off the swap: for the types that animate, a second
 * MainSprite joins the scene beside the old one, under a layer that blocks input, and takes over
 * once the animation ends. The tests see this through the scene's children, so they depend on
 * child order and on the blocker's z order.
 */
#include "DataManager.h"
#include "GameScene.h"
#include "MainSprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

class ViewSwapTest : public ScreenTest {
protected:
    // The order matters: the sprite frames and the play state must be in place before the scene
    // that uses them is created.
    void SetUp() override {
        ScreenTest::SetUp();
        auto* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("gameAtlas0.plist", "gameAtlas0.png");
        frames->addSpriteFramesWithFile("sources/view.plist");
        DataManager* data = DataManager::sharedManager();
        data->setOtherFlag("StartGame", 1);
        // View 34 is chosen before a scene exists, so this starts no swap, and the first target,
        // 30, is a real change.
        data->setNowBack(34, ReplaceTypeReload);
        app().runScene(GameScene::createScene());
        scene = running<GameScene>();
    }
    std::vector<MainSprite*> views() const {
        std::vector<MainSprite*> found;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* view = dynamic_cast<MainSprite*>(child))
                found.push_back(view);
        }
        return found;
    }
    bool blocked() const {
        for (engine::Node* child : scene->getChildren()) {
            // The blocker is known just by its type and z order 999; a change of either in the
            // scene must be made here too.
            if (dynamic_cast<engine::LayerColor*>(child) && child->getLocalZOrder() == 999)
                return true;
        }
        return false;
    }

    GameScene* scene = nullptr;
};

TEST_F(ViewSwapTest, EachReplaceTypeSwapsTheViewWithItsAnimationBehindABlocker) {
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getMainSprite(), nullptr);
    struct Case {
        const char* name;
        ReplaceType type;
        float duration;
        bool slides;
        bool fromLeft;
    };
    // Durations are in seconds. The last row takes a value beyond the named types: it still adds a
    // second view and a blocker, but has no animation to wait for.
    const Case cases[] = {{"fade", ReplaceTypeFade, 0.15f, false, false},
                          {"slow fade", ReplaceTypeSlowFade, 0.5f, false, false},
                          {"from the left", ReplaceTypeSlideFromLeft, 0.2f, true, true},
                          {"from the right", ReplaceTypeSlideFromRight, 0.2f, true, false},
                          {"other value", static_cast<ReplaceType>(5), 0, false, false}};
    const float W = 360;
    int target = 30;
    for (const Case& c : cases) {
        MainSprite* old = scene->getMainSprite();
        const engine::Vec2 place = old->getPosition();
        DataManager::sharedManager()->setNowBack(target, c.type);
        std::vector<MainSprite*> both = views();
        // Must stop the test on failure, since both[1] would read past the end.
        ASSERT_EQ(both.size(), 2u) << c.name;
        MainSprite* fresh = both[1];
        // Until the swap ends, getMainSprite still gives the old view.
        EXPECT_EQ(scene->getMainSprite(), old) << c.name;
        EXPECT_TRUE(blocked()) << c.name;
        if (c.slides) {
            // With a width of 360 the new view starts centred at -180 or 540, half a width beyond
            // the edge it comes from.
            EXPECT_FLOAT_EQ(fresh->getPositionX(), c.fromLeft ? -W / 2 : 1.5f * W) << c.name;
        } else if (c.duration > 0) {
            EXPECT_EQ(fresh->getOpacity(), 0) << c.name;
        }
        if (c.duration > 0) {
            // Stops two frames short of the end; the three frames below then reach one frame past
            // it, which leaves room for rounding.
            app().advance(c.duration - 2 * FRAME);
            EXPECT_EQ(views().size(), 2u) << c.name;
            EXPECT_TRUE(blocked()) << c.name;
            if (c.slides) {
                EXPECT_NE(old->getPositionX(), place.x) << c.name;
            }
        }
        app().advance(3 * FRAME);
        EXPECT_EQ(views(), (std::vector<MainSprite*>{fresh})) << c.name;
        EXPECT_EQ(scene->getMainSprite(), fresh) << c.name;
        EXPECT_FALSE(blocked()) << c.name;
        EXPECT_EQ(fresh->getPosition(), place) << c.name;
        EXPECT_EQ(fresh->getOpacity(), 255) << c.name;
        // Alternates 30 and 34, so each row asks for a view other than the current one.
        target = target == 30 ? 34 : 30;
    }
}

TEST_F(ViewSwapTest, TypeZeroRebuildsTheViewInPlace) {
    MainSprite* view = scene->getMainSprite();
    ASSERT_NE(view, nullptr);
    DataManager::sharedManager()->setNowBack(30, ReplaceTypeReload);
    // Compares pointers: the same MainSprite stays in the scene and takes the new view's content
    // at once, with no time advanced.
    EXPECT_EQ(views(), (std::vector<MainSprite*>{view}));
    EXPECT_FALSE(blocked());
}

}  // namespace
}  // namespace screens_test
