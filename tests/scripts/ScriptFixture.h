// Shared set-up of the room-script tests: a headless app whose packaged data is one room's fixture
// title (tests/fixtures/ROOM), its atlas loaded, an empty play state, a running scene, and a view
// built the way the scripts see it: a back picture of the view number with the named overlays and
// pieces the room's description would give it. Time runs in 1/60 s frames counted here, so that
// a completion can be pinned to the frame it comes in.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainSprite.h"
#include "StoryLayer.h"
#include "tests/support/HeadlessApp.h"

namespace engine {
class Scene;
class TransitionFade;
}  // namespace engine

namespace script_test {

// A view built from a frame and a list of overlays, without the view's own description road.
class FixtureView : public MainSprite {
public:
    static FixtureView* create(int back);
    using MainSprite::init;
    bool init(int back);
    // An overlay as the view adds one from its description: centred, named after its frame.
    engine::Sprite* addOverlay(const std::string& frame);
    void addRotatePiece(const std::string& frame);
    void addDial();
};

// What a step's completion did.
struct Completion {
    int calls = 0;
    bool answer = false;
    int frame = -1;
};

// A tap step as a row of a table: its key, its view with the overlays it uses, when it completes
// and the sounds it plays, in order.
struct TapCase {
    std::string key;
    int view;
    std::vector<std::string> overlays;
    float seconds;
    std::vector<std::string> sounds;
};

using TouchAction = std::function<void(const std::string&, MainSprite*, const std::function<void(bool)>&)>;

class ScriptTest : public ::testing::Test {
protected:
    explicit ScriptTest(std::string room) : room_(std::move(room)) {}
    void SetUp() override;
    void TearDown() override;

    // Makes `back` the current view and puts a fixture view of it on the running scene.
    FixtureView* makeView(int back, const std::vector<std::string>& overlays = {});
    std::function<void(bool)> completion(Completion& record);

    // Frames covering `seconds`; `frame()` counts them from the set-up.
    void advance(float seconds);
    int frame() const { return frames_; }
    static int framesOf(float seconds);

    std::vector<std::string> sounds() const;
    // The effects played, each with the frame (counted as `frame()` counts) it played in.
    struct Heard {
        std::string file;
        int frame;
    };
    const std::vector<Heard>& soundsHeard();
    // How often the effect has played.
    int played(const std::string& file) const;
    std::string music() const;
    void setFlags(const std::vector<int>& flags);
    void playMinigame();
    engine::Scene* scene() const;
    // Waits for a story overlay on the running scene that can be dismissed; null when none comes
    // within `maxSeconds`.
    StoryLayer* waitForStory(float maxSeconds);
    // Waits for a story overlay on the running scene that can be dismissed, taps it and answers
    // its text; "" when none comes within `maxSeconds`.
    std::string readStory(float maxSeconds);
    // The scene-replacing fade on its way, or null.
    engine::TransitionFade* runningFade() const;
    // Runs each row on a fresh play state and view (`prepare` decorates it first): the step must
    // complete once, with done(true), at its time, having played its sounds.
    void expectTapsComplete(const std::vector<TapCase>& cases, const TouchAction& touch,
                            const std::function<void(MainSprite*)>& prepare = {});
    // Expects the family's ending: story "ending", the ending music with story "ending2", then the
    // clear scene through white.
    void expectEndingChain(float fadeSeconds);
    // Expects a fade through white of `seconds` on its way and lets it bring in the clear scene.
    void expectFadeToClearScene(float seconds);

    std::unique_ptr<testing_support::HeadlessApp> app_;
    std::string room_;
    int frames_ = 0;

private:
    // Takes the effects played since the last look as played in the current frame.
    void listen();
    std::vector<Heard> heard_;
    std::size_t effectsSeen_ = 0;
};

}  // namespace script_test
