// The screens' tests: the game launched through its own delegate on the fixture title, time in
// 1/60 s frames, taps through the real dispatcher, and the calls the stand-in Java side heard.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessApp.h"

namespace screens_test {

// Description-file trees written inline.
inline engine::Value map(std::initializer_list<engine::ValueMap::value_type> entries) {
    return engine::Value(engine::ValueMap(entries));
}
inline engine::Value list(std::initializer_list<engine::Value> entries) {
    return engine::Value(engine::ValueVector(entries));
}

class ScreenTest : public ::testing::Test {
protected:
    static constexpr float FRAME = testing_support::HeadlessApp::FRAME;

    void SetUp() override;
    void TearDown() override;

    // A window of this size for the next launch (before launch()).
    void useWindow(const engine::Size& size) { window_ = size; }
    void launch();

    // The layer of the running scene (its first child of class T), null when it is another one.
    template <class T>
    T* running() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene)
            return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child))
                return layer;
        }
        return nullptr;
    }
    // Frames until the running scene's layer is a T; false after `seconds`.
    template <class T>
    bool advanceUntilRunning(float seconds) {
        return app().advanceUntil([this] { return running<T>() != nullptr; }, seconds);
    }
    // The first node of class T under `root` (depth first), null when none.
    template <class T>
    static T* findIn(engine::Node* root) {
        if (!root)
            return nullptr;
        if (auto* found = dynamic_cast<T*>(root))
            return found;
        for (engine::Node* child : root->getChildren()) {
            if (T* found = findIn<T>(child))
                return found;
        }
        return nullptr;
    }

    // The label showing `text` under `root`, and the menu item that holds it; null when none.
    static engine::Label* findLabel(engine::Node* root, const std::string& text);
    static engine::MenuItem* findButton(engine::Node* root, const std::string& text);
    // The menu item of that tag and class T under `root`.
    template <class T>
    static T* findItem(engine::Node* root, int tag) {
        if (!root)
            return nullptr;
        if (auto* item = dynamic_cast<T*>(root); item && item->getTag() == tag)
            return item;
        for (engine::Node* child : root->getChildren()) {
            if (T* found = findItem<T>(child, tag))
                return found;
        }
        return nullptr;
    }
    engine::Node* runningRoot() const { return engine::Director::getInstance()->getRunningScene(); }

    testing_support::HeadlessApp& app() { return *app_; }

    // The calls the Java side heard since the last call, of these methods only ("method|args").
    std::vector<std::string> javaCalls(const std::vector<std::string>& methods);
    void setJavaAnswer(const std::string& method, const std::string& value);
    void setLanguage(const std::string& tag);

    std::string savePath(const std::string& file) const;
    bool saveFileExists(const std::string& file) const;
    engine::Value readSaveFile(const std::string& file) const;
    // The folder searched before the fixture title, and a file written into it.
    const std::string& overridesDir() const { return overrides_; }
    void writeOverride(const std::string& relativePath, const engine::Value& root);
    // Sounds the audio backend played since the last call.
    std::vector<std::string> effectsPlayed();

    // A touch down and up at the world centre of the node, then one frame.
    void tapNode(const engine::Node* node);

private:
    std::unique_ptr<testing_support::HeadlessApp> app_;
    std::unique_ptr<AppDelegate> delegate_;
    engine::Size window_ = engine::Size(360, 640);
    std::string overrides_;
    std::size_t effectsSeen_ = 0;
};

}  // namespace screens_test
