/*
 * Checks popping a scene through a transition that the caller builds in a call-back. Scenes write
 * their cleanup and destruction into a list owned by the fixture, and the tests step frames by
 * hand to separate what happens during the call from what happens at the next frame. The cases
 * cover a fade, a call-back that returns null, a pop of the last scene and a pop on an empty
 * stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

// A scene that notes its cleanup and its end in a list the test owns.
class NotingScene : public Scene {
public:
    static NotingScene* create(std::vector<std::string>* notes, std::string name) {
        auto* scene = new NotingScene();
        // The list must be set before the scene can be destroyed, because the destructor writes
        // through this pointer.
        scene->notes_ = notes;
        scene->name_ = std::move(name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~NotingScene() override { notes_->push_back(name_ + " destroyed"); }
    void cleanup() override {
        notes_->push_back(name_ + " cleanup");
        Scene::cleanup();
    }

private:
    std::vector<std::string>* notes_ = nullptr;
    std::string name_;
};

class DirectorPopWithTransitionTest : public ::testing::Test {
protected:
    Director* director() { return Director::getInstance(); }

    std::vector<std::string> notes;  // before the app, whose reset destroys the scenes
    HeadlessApp app{Size(320, 480)};
};

TEST_F(DirectorPopWithTransitionTest, TheSceneBelowComesBackThroughTheCallersFade) {
    NotingScene* play = NotingScene::create(&notes, "play");
    director()->runWithScene(play);
    app.step();
    director()->pushScene(NotingScene::create(&notes, "menu"));
    app.step();

    TransitionFade* fade = nullptr;
    director()->popSceneWithTransition([&](Scene* incoming) -> Scene* {
        EXPECT_EQ(incoming, play);
        fade = TransitionFade::create(0.5f, incoming, Color3B::WHITE);
        return fade;
    });
    // Non-null with no frame stepped, so the call-back ran inside the call itself.
    ASSERT_NE(fade, nullptr);
    // The fade stands in for "play" on the stack, so the count is 1 and not 2.
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(director()->getSceneStack().back(), fade);
    // "menu" leaves for good, unlike a scene that is merely covered, so it has to be cleaned up.
    EXPECT_TRUE(director()->isSendCleanupToScene());
    EXPECT_EQ(director()->getNextScene(), fade);

    app.step();
    EXPECT_EQ(director()->getRunningScene(), fade);
    app.advance(0.5f);
    EXPECT_EQ(director()->getRunningScene(), play);
    EXPECT_EQ(director()->getSceneStack().back(), play);
    // "play" appears nowhere in the notes: it was neither cleaned up nor destroyed while the fade
    // held its place.
    EXPECT_EQ(notes, (std::vector<std::string>{"menu cleanup", "menu destroyed"}));
}

TEST_F(DirectorPopWithTransitionTest, WithoutATransitionTheSceneBelowShowsAtOnce) {
    NotingScene* play = NotingScene::create(&notes, "play");
    director()->runWithScene(play);
    app.step();
    director()->pushScene(Scene::create());
    app.step();
    director()->popSceneWithTransition([](Scene*) -> Scene* { return nullptr; });
    app.step();
    EXPECT_EQ(director()->getRunningScene(), play);
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorPopWithTransitionTest, PoppingTheLastSceneEndsTheDirectorWithoutATransition) {
    director()->runWithScene(NotingScene::create(&notes, "only"));
    app.step();
    bool asked = false;
    director()->popSceneWithTransition([&](Scene* incoming) -> Scene* {
        asked = true;
        return TransitionFade::create(0.5f, incoming);
    });
    // With nothing below there is no incoming scene to offer, so the call-back is skipped. The
    // stack empties at once, while the end is checked after the next frame.
    EXPECT_FALSE(asked);
    EXPECT_EQ(director()->getSceneCount(), 0u);
    app.step();
    EXPECT_TRUE(director()->hasEnded());
}

TEST_F(DirectorPopWithTransitionTest, AnEmptyStackIsLoggedAndLeftAlone) {
    director()->popSceneWithTransition(
        [](Scene* incoming) -> Scene* { return TransitionFade::create(0.5f, incoming); });
    EXPECT_TRUE(app.logged("popSceneWithTransition: the scene stack is empty"));
    EXPECT_FALSE(director()->hasEnded());
}

}  // namespace
