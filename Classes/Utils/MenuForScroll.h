// A menu that works inside a scroll view: it takes only touches that begin inside the view,
// lets the view see the same touches, and lets go of the pressed item as soon as the content
// has scrolled more than 20 points.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Menu.h"

namespace engine {
class ScrollView;
}

class MenuForScroll : public engine::Menu {
public:
    static MenuForScroll* create();
    // Null items are skipped, so lists written with a closing nullptr work too.
    template <class... Items>
    static MenuForScroll* create(engine::MenuItem* item, Items... items) {
        return createWithArray(
            std::vector<engine::MenuItem*>{item, static_cast<engine::MenuItem*>(items)...});
    }
    static MenuForScroll* createWithItems(engine::MenuItem* item, const std::vector<engine::MenuItem*>& list);
    static MenuForScroll* createWithArray(const std::vector<engine::MenuItem*>& items);

    bool init() override;
    bool initWithArray(const std::vector<engine::MenuItem*>& items) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void setScrollView(engine::ScrollView* view);

    MenuForScroll() = default;
    ~MenuForScroll() override;

private:
    // A scroll farther than this (squared, in points) from where it began lets go of the item.
    static constexpr float kCancelDistanceSquared = 20.0f * 20.0f;

    engine::Vec2 scrollStartPosition_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    // Not retained: the view holds the menu in its content.
    engine::ScrollView* scrollView_ = nullptr;
    engine::Vec2 touchStartLocation_;
};
