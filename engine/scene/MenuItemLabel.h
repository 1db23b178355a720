// A menu item that shows a label (or any node) and zooms it while pressed. A disabled item
// shows its label in the disabled colour.
#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

class MenuItemLabel : public MenuItem {
public:
    static constexpr float ZOOM_FACTOR = 1.2f;

    static MenuItemLabel* create(Node* label, const Callback& callback = nullptr);
    virtual bool initWithLabel(Node* label, const Callback& callback);

    Node* getLabel() const { return label_; }
    void setLabel(Node* label);
    // Sets the text when the shown node is a Label, and resizes the item to it.
    void setString(const std::string& text);

    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void selected() override;
    void unselected() override;
    void activate() override;
    void setEnabled(bool enabled) override;

    MenuItemLabel() = default;

private:
    Node* label_ = nullptr;  // a child; the child list holds it
    Color3B disabledColor_{126, 126, 126};
    Color3B enabledColor_ = Color3B::WHITE;
    float restingScale_ = 1;
    bool zoomed_ = false;
};

}  // namespace engine
