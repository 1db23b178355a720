// The test harness: a headless application with a window size, time stepped by hand in 1/60 s
// frames, touches through the real dispatcher, lookups of nodes in the running scene, and the
// log lines and sounds the game produced. One per test; when it ends it resets the director,
// empties the sprite-frame and texture caches and restores the search paths. Labels measure
// with the real fonts when the program links them (tests/support/sdl), else by the fixed rule.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/base/Types.h"
#include "tests/support/LogCapture.h"

namespace engine {
class Application;
class FontMeasurer;
class Node;
class RecordingAudioBackend;
class Scene;
}  // namespace engine

namespace testing_support {

class HeadlessApp {
public:
    static constexpr float FRAME = engine::FRAME_LENGTH;

    // What each harness installs as the labels' measurer; none means the fixed headless rule.
    using FontMeasurerFactory = std::function<std::shared_ptr<engine::FontMeasurer>()>;
    static void setDefaultFontMeasurerFactory(FontMeasurerFactory factory);

    // Sets the window size, a fresh writable folder, the recording audio backend and the
    // program's default font measurer (the headless rule again when it ends).
    explicit HeadlessApp(const engine::Size& winSize = engine::Size(960, 640));
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Calls the delegate's launch, then runs one frame so the first scene is on screen.
    bool launch(engine::Application& application);
    // Runs `scene` and steps one frame so that it is the running scene.
    void runScene(engine::Scene* scene);

    // One frame of 1/60 s.
    void step();
    // Whole frames covering `seconds` (a partial frame counts as one).
    void advance(float seconds);
    // Frames until `done` answers true, at most `maxSeconds`; answers whether it did.
    template <class Predicate>
    bool advanceUntil(Predicate done, float maxSeconds) {
        for (int frame = 0; frame < static_cast<int>(maxSeconds / FRAME + 0.5f); ++frame) {
            if (done())
                return true;
            step();
        }
        return done();
    }

    // Touches at world points (origin bottom left), through the director's dispatcher.
    void touchDown(const engine::Vec2& point, int touchID = 0);
    void touchMove(const engine::Vec2& point, int touchID = 0);
    void touchUp(const engine::Vec2& point, int touchID = 0);
    void touchCancel(const engine::Vec2& point, int touchID = 0);
    void tap(const engine::Vec2& point, int touchID = 0);
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 4, int touchID = 0);

    // The front-most visible node of that name in the running scene; null when none.
    engine::Node* findNode(const std::string& name) const;
    // Every node of that name in the running scene, front-most first.
    std::vector<engine::Node*> findAllNodes(const std::string& name) const;
    // The front-most visible node of the class T (or derived) in the running scene.
    template <class T>
    T* findNodeOfType() const {
        for (engine::Node* node : nodesFrontToBack()) {
            if (auto* found = dynamic_cast<T*>(node); found && isShown(node))
                return found;
        }
        return nullptr;
    }
    // Taps the centre of findNode(name); false (and no touch) when there is none.
    bool tapNode(const std::string& name, int touchID = 0);
    // The node's content rectangle in world space.
    static engine::Rect worldRect(const engine::Node* node);
    static engine::Vec2 worldCenter(const engine::Node* node);
    // Visible itself and through every ancestor.
    static bool isShown(const engine::Node* node);
    static uint8_t displayedOpacity(const engine::Node* node);

    engine::Scene* runningScene() const;
    const std::string& writablePath() const { return writablePath_; }
    LogCapture& logs() { return logs_; }
    bool logged(const std::string& fragment) const { return logs_.contains(fragment); }
    engine::RecordingAudioBackend& audio() { return *audio_; }

private:
    // Every node of the running scene, front-most first.
    std::vector<engine::Node*> nodesFrontToBack() const;

    LogCapture logs_;
    std::string writablePath_;
    std::string previousWritablePath_;
    std::vector<std::string> previousSearchPaths_;
    std::shared_ptr<engine::RecordingAudioBackend> audio_;
};

}  // namespace testing_support
