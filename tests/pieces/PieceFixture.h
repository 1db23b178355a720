// Shared set-up of the puzzle-piece and overlay tests: a headless app stepped by hand, the
// fixture title as packaged data (after a folder of the test's own files, which holds the
// title's font), its piece atlas loaded, an empty play state and a running scene with a plain
// node of the view's size standing in for the view.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "tests/support/HeadlessApp.h"

class DataManager;

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine

namespace pieces_test {

// The fixture's view of every piece kind and the size the pieces are built for.
constexpr int kPieceView = 20;
const engine::Size kViewSize(640, 704);

class PieceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The group of the fixture's piece view ("switchSprites", ...).
    engine::ValueMap group(const char* key) const;
    // Entry `index` of the group's "sprites" (or "labels") list.
    engine::ValueMap entry(const char* key, std::size_t index) const;

    // Whole frames covering `seconds`.
    void advance(float seconds) { app->advance(seconds); }
    void frames(int count);
    // Sound effects played since the last call.
    std::vector<std::string> takeEffects();
    // The Java side's language tag as the five-language choice sees it.
    void setLanguageTag(const std::string& tag);

    std::unique_ptr<testing_support::HeadlessApp> app;
    DataManager* data = nullptr;
    engine::Scene* scene = nullptr;
    engine::Node* view = nullptr;

private:
    std::size_t effectsSeen_ = 0;
};

// The sprite shows the frame of that name.
bool showsFrame(const engine::Sprite* sprite, const std::string& frameName);

// Builds a value map from key and value pairs: map({{"name", Value("a.png")}, ...}).
engine::ValueMap map(std::initializer_list<engine::ValueMap::value_type> entries);
engine::Value list(std::initializer_list<engine::Value> values);

}  // namespace pieces_test
