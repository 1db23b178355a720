#include <gtest/gtest.h>

#include <vector>

#include "CustomDirector.h"
#include "engine/base/Assert.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/HeadlessApp.h"

using engine::CustomDirector;
using engine::Director;
using engine::Scene;
using engine::TransitionFade;
using testing_support::HeadlessApp;

namespace {

// Notes its own end, so the test sees the popped scene released.
class MenuScene : public Scene {
public:
    // The flag's address is stored before init(), and autorelease() leaves ownership to whoever
    // retains the scene, here the director.
    static MenuScene* create(bool* released) {
        auto* scene = new MenuScene();
        scene->released_ = released;
        scene->init();
        scene->autorelease();
        return scene;
    }
    // Writes through the pointer, so the flag must outlive the scene.
    ~MenuScene() override { *released_ = true; }

private:
    bool* released_ = nullptr;
};

class CustomDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this fixture, so TearDown() must put the previous one back before
        // the object goes away.
        previous = engine::setAssertHandler(
            [this](const engine::AssertionFailure& failure) { failures.push_back(failure); });
    }
    void TearDown() override { engine::setAssertHandler(previous); }
    Director* director() { return Director::getInstance(); }

    bool menuReleased = false;  // before the app, whose reset destroys the scenes
    HeadlessApp app;
    engine::AssertHandler previous;
    std::vector<engine::AssertionFailure> failures;
};

TEST_F(CustomDirectorTest, ThePlaySceneComesBackThroughHalfASecondOfBlackAndTheMenuIsReleased) {
    Scene* play = Scene::create();
    director()->runWithScene(play);
    app.step();
    director()->pushScene(MenuScene::create(&menuReleased));
    app.step();

    CustomDirector::popSceneWithTransition<TransitionFade>(0.5f);
    // The menu is off the stack and the fade has taken the play scene's slot, so the count is 1,
    // not 2.
    ASSERT_EQ(director()->getSceneCount(), 1u);
    auto* fade = dynamic_cast<TransitionFade*>(director()->getNextScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(director()->getSceneStack().back(), fade);
    EXPECT_EQ(fade->getFadeColor(), engine::Color3B::BLACK);
    EXPECT_TRUE(director()->isSendCleanupToScene());

    app.step();
    EXPECT_EQ(director()->getRunningScene(), fade);
    // The step above only made the fade the running scene; its half second is counted from there,
    // and this stops one frame short of the end.
    app.advance(0.5f - HeadlessApp::FRAME);
    EXPECT_EQ(director()->getRunningScene(), fade);
    app.step();  // the frame in which the half second runs out
    EXPECT_EQ(director()->getRunningScene(), play);
    EXPECT_TRUE(menuReleased);
    EXPECT_TRUE(failures.empty());
}

// Nothing lies beneath the only scene, so no fade is made: the next scene is null at once, and the
// director ends in the following frame.
TEST_F(CustomDirectorTest, WithOneSceneTheDirectorEndsInsteadOfFading) {
    director()->runWithScene(Scene::create());
    app.step();
    CustomDirector::popSceneWithTransition<TransitionFade>(0.5f);
    EXPECT_EQ(director()->getNextScene(), nullptr);
    app.step();
    EXPECT_TRUE(director()->hasEnded());
}

// The assertion's two lines are logged and the process goes on with the pop.
TEST_F(CustomDirectorTest, WithoutARunningSceneTheAssertionIsLoggedAndThePopGoesOn) {
    struct Case {
        const char* name;
        bool sceneOnStack;  // run but not yet shown: no frame ran
        bool ends;
    };
    const Case cases[] = {{"one scene on the stack", true, true}, {"an empty stack", false, false}};
    for (const Case& c : cases) {
        director()->reset();
        app.logs().clear();
        if (c.sceneOnStack)
            director()->runWithScene(Scene::create());
        ASSERT_EQ(director()->getRunningScene(), nullptr) << c.name;
        CustomDirector::popSceneWithTransition<TransitionFade>(0.5f);
        EXPECT_TRUE(failures.empty()) << c.name << ": nothing may stop the process";
        EXPECT_TRUE(app.logged("Assert failed: running scene should not null")) << c.name;
        EXPECT_TRUE(app.logged("CustomDirector.h function:popSceneWithTransition line:")) << c.name;
        EXPECT_EQ(director()->getSceneCount(), 0u) << c.name;
        EXPECT_EQ(app.logged("the scene stack is empty"), !c.sceneOnStack) << c.name;
        app.step();
        EXPECT_EQ(director()->hasEnded(), c.ends) << c.name;
    }
}

}  // namespace
