/*
 * Turns a finger's touch into selection and activation of menu items. onTouchBegan claims a touch
 * and moves the state from WAITING to TRACKING_TOUCH, onTouchMoved keeps selectedItem_ in step
 * with the finger, and onTouchEnded and onTouchCancelled go back to WAITING, of which only the
 * former can activate an item. The hit tests all go through getItemForTouch. Initialisation has to
 * come first, because it installs the listener that feeds these handlers.
 */
#include "engine/scene/Menu.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"

namespace engine {

// The listener is bound to this menu's handlers, so it is unregistered before the menu goes. It is
// null when initialisation never reached installTouchListener.
Menu::~Menu() {
    if (touchListener_)
        getEventDispatcher()->removeEventListener(touchListener_.get());
}

Menu* Menu::create() {
    return createAutoreleased<Menu>();
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleasedWith<Menu>([&](Menu& menu) { return menu.initWithArray(items); });
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray(std::vector<MenuItem*>{item});
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    enabled_ = true;
    // Items are placed around the menu's origin, which starts at the window's centre.
    const Size window = Director::getInstance()->getWinSize();
    // With the anchor in the bottom left corner, the position set below is where local (0, 0)
    // lands: in a 960 by 640 window the items are laid out around (480, 320).
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setContentSize(window);
    setPosition(Vec2(window.width / 2, window.height / 2));
    // Only non-null entries use up a z, and later ones lie in front: {a, null, b} gives a the z 0
    // and b the z 1.
    int z = 0;
    for (MenuItem* item : items) {
        if (item)
            addChild(item, z++);
    }
    selectedItem_ = nullptr;
    state_ = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    installTouchListener();
    return true;
}

// Initialising a menu again replaces its listener. The old one is unregistered first, or one touch
// would reach the handlers twice.
void Menu::installTouchListener() {
    if (touchListener_)
        getEventDispatcher()->removeEventListener(touchListener_.get());
    touchListener_ = EventListenerTouchOneByOne::createForHandler(this);
    touchListener_->setSwallowTouches(true);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

void Menu::addItem(MenuItem* item) {
    if (item)
        addChild(item);
}

void Menu::setSwallowTouches(bool swallow) {
    if (touchListener_)
        touchListener_->setSwallowTouches(swallow);
}

// A node's visible flag says nothing about its ancestors, so the walk goes up to the root; one
// hidden ancestor is enough to refuse touches.
bool Menu::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    if (!touch)
        return nullptr;
    const Vec2 location = touch->getLocation();
    // Draw order runs from back to front, so the walk from the end meets the front-most item
    // first.
    const auto children = getChildrenInDrawOrder();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // Testing in the item's own space takes its scale and rotation into account: a 100 by 40
        // item zoomed to 1.2 is still tested against 100 by 40.
        const Vec2 local = item->convertToNodeSpace(location);
        if (Rect(Vec2::ZERO, item->getContentSize()).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // While one touch is tracked a second one is refused, since there is a single selectedItem_ to
    // follow it with.
    if (state_ != State::WAITING || !enabled_ || !isShownInTree())
        return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item)
        return false;
    selectedItem_ = item;
    state_ = State::TRACKING_TOUCH;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (state_ != State::TRACKING_TOUCH)
        return;
    // Null when the finger is over no item. Tracking then goes on with nothing selected, and
    // moving onto an item selects that one.
    MenuItem* item = getItemForTouch(touch);
    if (item == selectedItem_.get())
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = item;
    if (item)
        item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (state_ != State::TRACKING_TOUCH)
        return;
    // activate() may run a callback that drops the last other reference to this menu.
    RefPtr<Menu> keepAlive(this);
    // The local reference takes over from selectedItem_, so the menu is already back in WAITING
    // when the item's code runs.
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    state_ = State::WAITING;
    if (!item)
        return;
    item->unselected();
    // Only a release on the chosen item fires it, whether or not a move came in between; an
    // item taken out of the menu while pressed no longer fires.
    if (item->getParent() == this && getItemForTouch(touch) == item.get())
        item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (state_ != State::TRACKING_TOUCH)
        return;
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    state_ = State::WAITING;
    if (item)
        item->unselected();
}

void Menu::onExit() {
    // A menu that leaves the scene mid-touch never hears the end of it.
    if (state_ == State::TRACKING_TOUCH)
        onTouchCancelled(nullptr, nullptr);
    Layer::onExit();
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5);
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5);
}

// Stacks the children downwards, centred on the origin. Starting from -padding cancels the one
// padding too many that the loop adds. Heights 40 and 20 with padding 5 total 65, so y starts at
// 32.5 and the centres land at 12.5 and -22.5.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& children = getChildren();
    float height = -padding;
    for (Node* child : children)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : children) {
        const float childHeight = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - childHeight / 2));
        y -= childHeight + padding;
    }
}

// The same layout from left to right: widths 100 and 60 with padding 5 total 165, so x starts at
// -82.5 and the centres land at -32.5 and 52.5.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& children = getChildren();
    float width = -padding;
    for (Node* child : children)
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : children) {
        const float childWidth = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + childWidth / 2, 0));
        x += childWidth + padding;
    }
}

}  // namespace engine
