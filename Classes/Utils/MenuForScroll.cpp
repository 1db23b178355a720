/*
 * Filters touches for a menu placed inside a scroll view before handing them to the engine's Menu.
 * A press is accepted only inside the view's visible box, and the view's scroll events cancel it
 * once the content has moved too far. Without a scroll view, touches go to Menu unfiltered.
 * setScrollView needs an initialized menu, because it changes the listener that initWithArray
 * stores.
 */
#include "MenuForScroll.h"

#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/ScrollView.h"

namespace {

// Left squared to save the root; callers compare it with a squared limit.
float squaredDistance(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

MenuForScroll* MenuForScroll::create() {
    return createWithArray({});
}

MenuForScroll* MenuForScroll::createWithItems(engine::MenuItem* item,
                                              const std::vector<engine::MenuItem*>& list) {
    std::vector<engine::MenuItem*> items{item};
    items.insert(items.end(), list.begin(), list.end());
    return createWithArray(items);
}

MenuForScroll* MenuForScroll::createWithArray(const std::vector<engine::MenuItem*>& items) {
    return engine::createAutoreleasedWith<MenuForScroll>(
        [&](MenuForScroll& menu) { return menu.initWithArray(items); });
}

bool MenuForScroll::init() {
    return initWithArray({});
}

bool MenuForScroll::initWithArray(const std::vector<engine::MenuItem*>& items) {
    if (!Menu::initWithArray(items))
        return false;
    // Unlike the engine's menu it is not window-sized and centred: its creator places it.
    setContentSize(engine::Size::ZERO);
    setPosition(engine::Vec2::ZERO);
    // The base initialization must have run first, as touchListener_ is taken over from it.
    listener_ = touchListener_;
    return true;
}

MenuForScroll::~MenuForScroll() = default;

void MenuForScroll::setScrollView(engine::ScrollView* view) {
    scrollView_ = view;
    if (!view)
        return;
    // The view must see the same touches to scroll.
    listener_->setSwallowTouches(false);
    // The callback captures this, so the menu must outlive the view's scroll events.
    view->addEventListener([this](engine::Ref* sender, engine::ScrollView::EventType type) {
        auto* scrolled = static_cast<engine::ScrollView*>(sender);
        if (type == engine::ScrollView::EventType::SCROLLING_BEGAN) {
            scrollStartPosition_ = scrolled->getInnerContainerPosition();
        } else if (type == engine::ScrollView::EventType::SCROLLING) {
            // A move of 15 by 10 points gives 325 and keeps the press; 16 by 13 gives 425, above
            // the limit of 400, and cancels it.
            if (squaredDistance(scrollStartPosition_, scrolled->getInnerContainerPosition()) >
                kCancelDistanceSquared)
                onTouchCancelled(nullptr, nullptr);
        }
    });
}

bool MenuForScroll::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!scrollView_) {
        engine::log("タッチを開始します。");
        return Menu::onTouchBegan(touch, event);
    }
    // Cells scrolled out of sight cannot be pressed.
    const engine::Vec2 location = touch->getLocation();
    // The bounding box is in the parent's coordinates, so the touch is converted to them first.
    const engine::Node* parent = scrollView_->getParent();
    const engine::Vec2 inParent = parent ? parent->convertToNodeSpace(location) : location;
    if (!scrollView_->getBoundingBox().containsPoint(inParent)) {
        engine::log("タッチ失敗");
        return false;
    }
    engine::log("タッチを開始します{%f,%f}", location.x, location.y);
    touchStartLocation_ = location;
    return Menu::onTouchBegan(touch, event);
}

void MenuForScroll::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    const float distance = touch ? squaredDistance(touchStartLocation_, touch->getLocation()) : 0;
    engine::log("タッチをムーブします。{%f}", distance);
    // A scroll may already have cancelled the press, while the same finger still sends moves and
    // an end; these must not reach Menu.
    if (state_ == State::TRACKING_TOUCH)
        Menu::onTouchMoved(touch, event);
}

void MenuForScroll::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::log("タッチをエンドします。");
    if (state_ == State::TRACKING_TOUCH)
        Menu::onTouchEnded(touch, event);
}

void MenuForScroll::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    engine::log("タッチをキャンセルします。");
    // Scroll events past the limit keep arriving, so repeated cancels are ignored here.
    if (state_ == State::TRACKING_TOUCH)
        Menu::onTouchCancelled(touch, event);
}
