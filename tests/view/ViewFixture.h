// Shared set-up of the view tests: a headless app with a 640 x 960 window, the fixture title as
// packaged data (after a folder of the test's own files), its view atlas, an empty play state,
// and a stand-in for the play scene that holds the view, reloads it on "willChangeBack" and
// swaps it as the play scene does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainSprite.h"
#include "MainSpriteDelegate.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "tests/support/HeadlessApp.h"

namespace engine {
class EventListenerCustom;
class Scene;
}  // namespace engine

namespace view_test {

// What the play scene does with its view, and nothing else.
class PlayLayer : public engine::Layer, public MainSpriteDelegate {
public:
    static PlayLayer* create();
    bool init() override;
    ~PlayLayer() override;

    // Builds the view of the current view number in `rect`; false when create answered null.
    bool start(const engine::Rect& rect);
    void changeMainSprite(ReplaceType type) override;

    MainSprite* view() const { return view_.get(); }
    // The views this layer built, the first included, in order.
    int viewsBuilt() const { return viewsBuilt_; }

private:
    engine::RefPtr<MainSprite> view_;
    engine::Rect rect_;
    int viewsBuilt_ = 0;
    engine::EventListenerCustom* changeListener_ = nullptr;
    engine::EventListenerCustom* popUpListener_ = nullptr;
};

class ViewTest : public ::testing::Test {
protected:
    // The view's rectangle: the whole width, from y 100 to 804, unscaled for a 640 x 704 back.
    static constexpr float kViewBottom = 100;

    void SetUp() override;
    void TearDown() override;
    // A fresh app and play state, for each case of a table.
    void restart();

    // Starts the play layer on view `back`; the view or null.
    MainSprite* showView(int back, const engine::Rect& rect = engine::Rect(320, 452, 640, 704));
    MainSprite* view() const { return play_->view(); }
    PlayLayer* play() const { return play_; }

    // The world point at fractions of the current view.
    engine::Vec2 at(float fx, float fy) const;
    void tapAt(float fx, float fy, int touchID = 0);

    // Replaces a description file of the fixture title ("sources/touch.plist"...) for this test.
    void writeOverride(const std::string& relativePath, const engine::Value& root);
    // Touch areas of one view, in place of the fixture's.
    void setTouchAreas(int back, const engine::ValueVector& areas);

    // Sound effects played since the last call, by file name.
    std::vector<std::string> soundsPlayed();
    // Every node of that name in the running scene.
    std::size_t countNodes(const std::string& name) const;
    // Blocking layers (transparent, z 999) lying on the play layer or the view.
    int blockingLayers() const;

    std::unique_ptr<testing_support::HeadlessApp> app_;
    std::string overrides_;
    engine::Scene* scene_ = nullptr;
    PlayLayer* play_ = nullptr;
};

// A value map or list written inline: map({{"x", Value(1)}}).
engine::Value map(std::initializer_list<engine::ValueMap::value_type> entries);
engine::Value list(std::initializer_list<engine::Value> values);
engine::Value ints(std::initializer_list<int> values);

}  // namespace view_test
