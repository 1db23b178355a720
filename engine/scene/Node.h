// The element of the scene graph: a transform (position of the anchor, content size, scale,
// rotation, skew), colour and opacity cascading to children when enabled, children ordered by
// local z and arrival, the running state that gates its actions, schedules and listeners, and
// the conversions between its own space and the world. Nodes hold no drawing code: the renderer
// walks the tree in draw order from outside. A main-thread object (engine/base/MainThread.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Scheduler;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // ---- children -------------------------------------------------------------------------
    // A child that already has a parent, or null, is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup: stop the child's actions, schedules and listeners (the whole subtree).
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);

    // In arrival order.
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // By local z, then arrival: children with z < 0 are drawn before their parent, the rest after.
    void sortAllChildren();
    const std::vector<Node*>& getChildrenInDrawOrder();
    Node* getParent() const { return parent_; }
    void setParent(Node* parent) { parent_ = parent; }
    // The first child, in arrival order, with that name or tag; null when none.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    template <class T>
    T getChildByName(const std::string& name) const {
        return static_cast<T>(getChildByName(name));
    }

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // Arbitrary user data for the game.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Changing the local z puts the node after its siblings of the same z.
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return localZOrder_; }
    // Nodes of a higher global z are drawn (and touched) in front of the whole tree of lower ones.
    virtual void setGlobalZOrder(float globalZOrder) { globalZOrder_ = globalZOrder; }
    float getGlobalZOrder() const { return globalZOrder_; }
    // A number that grows with every addChild and z change; siblings of equal z sort by it.
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // ---- geometry -------------------------------------------------------------------------
    // The position is where the anchor point sits in the parent's space.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // Layers and scenes: the position names the bottom-left corner; the anchor still centres
    // scale and rotation.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    // Unscaled.
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; use getScaleX/getScaleY where they differ.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise; not wrapped at 360.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Degrees: skew x slants vertical edges, skew y horizontal ones.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // The content rectangle in the parent's space (the bounds of the transformed rectangle).
    virtual Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The same, measured from the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // ---- colour and opacity ---------------------------------------------------------------
    // Displayed = own × the parent's displayed when the parent cascades, else own.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacityEnabled_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColorEnabled_; }

    // ---- running state --------------------------------------------------------------------
    // True between onEnter and onExit: the node is part of the running scene.
    bool isRunning() const { return running_; }
    // Overrides call the base first (onEnter, onEnterTransitionDidFinish) or last (the exits).
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, schedules and listeners of this node and its subtree.
    virtual void cleanup();

    // ---- actions --------------------------------------------------------------------------
    // Actions of a node that is not running wait until it enters.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- schedules ------------------------------------------------------------------------
    using ScheduleCallback = std::function<void(float)>;
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    // Every frame.
    void schedule(ScheduleCallback callback, const std::string& key);
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    // `repeat` more calls after the first.
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Pauses or resumes this node's actions, schedules and listeners (not its children's). They
    // all read this one state, so what is added while the node is paused waits too. Entering
    // the running scene resumes the node, leaving it pauses it.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    Node();
    ~Node() override;

protected:
    virtual void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    // The colour and opacity this node's new children start from.
    uint8_t opacityForChildren() const;
    Color3B colorForChildren() const;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Node*> childrenInDrawOrder_;
    bool drawOrderDirty_ = false;
    std::string name_;
    int tag_ = INVALID_TAG;
    void* userData_ = nullptr;
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    bool ignoreAnchorPointForPosition_ = false;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    float skewX_ = 0;
    float skewY_ = 0;
    bool visible_ = true;

    uint8_t realOpacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B realColor_ = Color3B::WHITE;
    Color3B displayedColor_ = Color3B::WHITE;
    bool cascadeOpacityEnabled_ = false;
    bool cascadeColorEnabled_ = false;

    bool running_ = false;
    bool paused_ = true;
    bool transitionFinished_ = false;

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
};

}  // namespace engine
