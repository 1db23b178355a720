/*
 * Runs the engine's process-wide singletons by hand, so a test can drive a game without a window.
 * The constructor resets the director, switches the file paths and preferences to a new folder and
 * swaps in a recording audio backend; the destructor puts the shared state back, so two of these
 * must not be alive at once. Frames here go through step(), and touches go straight to the
 * director's dispatcher with no frame run in between. The lookups flatten the running scene into
 * one front-to-back list, on which the searches by name and tapNode() build.
 */
#include "tests/support/HeadlessApp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/FontMeasurer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/UniqueFolder.h"

namespace testing_support {

using engine::Director;
using engine::Node;
using engine::TouchPhase;

namespace {

// Nodes of the tree in the order they are drawn, before global z is taken into account.
void collectInDrawOrder(Node* node, std::vector<Node*>& out) {
    const auto& children = node->getChildrenInDrawOrder();
    std::size_t i = 0;
    // Children with a negative local z are drawn beneath their parent, so they go in first; the
    // second loop carries on from the same index. This relies on the children being sorted by
    // local z: children at -1, 0 and 2 give child -1, the node itself, child 0, child 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectInDrawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i)
        collectInDrawOrder(children[i], out);
}

// A function-local static is built on first use, so another source file can set the factory from
// its own static initializer, whatever order the files are initialized in.
HeadlessApp::FontMeasurerFactory& defaultFontMeasurerFactory() {
    static HeadlessApp::FontMeasurerFactory factory;
    return factory;
}

}  // namespace

void HeadlessApp::setDefaultFontMeasurerFactory(FontMeasurerFactory factory) {
    defaultFontMeasurerFactory() = std::move(factory);
}

HeadlessApp::HeadlessApp(const engine::Size& winSize) {
    Director* director = Director::getInstance();
    director->reset();
    director->setWinSize(winSize);
    auto* files = engine::FileUtils::getInstance();
    // Both paths are read before anything changes them, because the destructor puts these values
    // back.
    previousWritablePath_ = files->getWritablePath();
    previousSearchPaths_ = files->getSearchPaths();
    writablePath_ = makeUniqueFolder("escape-app");
    files->setWritablePath(writablePath_);
    // Reloaded after the path switch here, and again in the destructor once the old path is back.
    engine::UserDefault::getInstance()->reloadForTesting();
    audio_ = std::make_shared<engine::RecordingAudioBackend>();
    engine::AudioEngine::getInstance()->setBackend(audio_);
    const FontMeasurerFactory& fonts = defaultFontMeasurerFactory();
    // Calling an empty std::function throws, so it is tested first; a null measurer selects the
    // fixed headless rule.
    engine::Label::setFontMeasurer(fonts ? fonts() : nullptr);
}

HeadlessApp::~HeadlessApp() {
    Director::getInstance()->reset();
    // A new backend takes over, so sounds played after this no longer reach the one this object
    // handed out through audio().
    engine::AudioEngine::getInstance()->setBackend(std::make_shared<engine::RecordingAudioBackend>());
    engine::Label::setFontMeasurer(nullptr);
    // What this test loaded must not leak into the next one.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::FileUtils::getInstance()->setSearchPaths(previousSearchPaths_);
    engine::FileUtils::getInstance()->setWritablePath(previousWritablePath_);
    engine::UserDefault::getInstance()->reloadForTesting();
    std::error_code ignored;
    // The path is empty when no folder could be made. The error code overload keeps a failed
    // removal from throwing out of the destructor.
    if (!writablePath_.empty())
        std::filesystem::remove_all(writablePath_, ignored);
}

bool HeadlessApp::launch(engine::Application& application) {
    application.initContextAttributes();
    const bool launched = application.applicationDidFinishLaunching();
    // The frame runs even when the launch answered false; the caller still gets the launch's own
    // answer.
    step();
    return launched;
}

void HeadlessApp::runScene(engine::Scene* scene) {
    Director::getInstance()->runWithScene(scene);
    step();
}

void HeadlessApp::step() {
    Director::getInstance()->mainLoop(FRAME);
}

void HeadlessApp::advance(float seconds) {
    // The small subtraction keeps float rounding from adding a frame: 0.1 s may divide to slightly
    // over 6 and would round up to 7. A real fraction still counts, so 0.32 s is 19.2 frames and
    // runs 20. Zero or negative time runs none.
    const int frames = static_cast<int>(std::ceil(seconds / FRAME - 1e-3f));
    for (int frame = 0; frame < frames; ++frame)
        step();
}

void HeadlessApp::touchDown(const engine::Vec2& point, int touchID) {
    Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::BEGAN, touchID, point);
}

void HeadlessApp::touchMove(const engine::Vec2& point, int touchID) {
    Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::MOVED, touchID, point);
}

void HeadlessApp::touchUp(const engine::Vec2& point, int touchID) {
    Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::ENDED, touchID, point);
}

void HeadlessApp::touchCancel(const engine::Vec2& point, int touchID) {
    Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::CANCELLED, touchID, point);
}

// Both touches fall within the same frame, so whatever the tap starts moves on only with the next
// step() or advance().
void HeadlessApp::tap(const engine::Vec2& point, int touchID) {
    touchDown(point, touchID);
    touchUp(point, touchID);
}

void HeadlessApp::drag(const engine::Vec2& from, const engine::Vec2& to, int steps, int touchID) {
    // With 4 steps from x 0 to x 100 the moves land on 25, 50, 75 and 100, and the release follows
    // at 100. With zero steps the loop is skipped, so nothing is divided by zero and just the
    // press and the release go out.
    touchDown(from, touchID);
    for (int i = 1; i <= steps; ++i)
        touchMove(from + (to - from) * (static_cast<float>(i) / steps), touchID);
    touchUp(to, touchID);
}

engine::Scene* HeadlessApp::runningScene() const {
    return Director::getInstance()->getRunningScene();
}

std::vector<Node*> HeadlessApp::nodesFrontToBack() const {
    std::vector<Node*> drawn;
    engine::Scene* scene = runningScene();
    // Without a running scene the list is empty, so the lookups find nothing instead of failing.
    if (!scene)
        return drawn;
    collectInDrawOrder(scene, drawn);
    // Global z decides first, then the draw order; the last drawn is the front-most.
    std::unordered_map<const Node*, std::size_t> order;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        order[drawn[i]] = i;
    // Draw indices are unique, so no two different nodes compare equal. If A is drawn before B and
    // both have global z 0, B comes first; if A has global z 1, A does.
    std::stable_sort(drawn.begin(), drawn.end(), [&order](const Node* a, const Node* b) {
        if (a->getGlobalZOrder() != b->getGlobalZOrder())
            return a->getGlobalZOrder() > b->getGlobalZOrder();
        return order[a] > order[b];
    });
    return drawn;
}

std::vector<Node*> HeadlessApp::findAllNodes(const std::string& name) const {
    std::vector<Node*> found;
    for (Node* node : nodesFrontToBack()) {
        if (node->getName() == name)
            found.push_back(node);
    }
    return found;
}

Node* HeadlessApp::findNode(const std::string& name) const {
    // Hidden nodes are skipped rather than ending the search, so a hidden one in front does not
    // mask a visible one of the same name.
    for (Node* node : findAllNodes(name)) {
        if (isShown(node))
            return node;
    }
    return nullptr;
}

bool HeadlessApp::tapNode(const std::string& name, int touchID) {
    const Node* node = findNode(name);
    if (!node)
        return false;
    // The touch is sent to a point, not to the node, so true means that it was sent, not that this
    // node took it.
    tap(worldCenter(node), touchID);
    return true;
}

engine::Rect HeadlessApp::worldRect(const Node* node) {
    if (!node)
        return engine::Rect::ZERO;
    return node->getNodeToWorldTransform().apply(engine::Rect(engine::Vec2::ZERO, node->getContentSize()));
}

engine::Vec2 HeadlessApp::worldCenter(const Node* node) {
    const engine::Rect rect = worldRect(node);
    return engine::Vec2(rect.getMidX(), rect.getMidY());
}

// Opacity plays no part: a node faded to 0 still counts as shown as long as the visible flags up
// to the root are set.
bool HeadlessApp::isShown(const Node* node) {
    if (!node)
        return false;
    for (const Node* current = node; current; current = current->getParent()) {
        if (!current->isVisible())
            return false;
    }
    return true;
}

uint8_t HeadlessApp::displayedOpacity(const Node* node) {
    return node ? node->getDisplayedOpacity() : 0;
}

}  // namespace testing_support
