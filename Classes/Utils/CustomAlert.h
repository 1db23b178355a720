// The game's own modal dialog: a dimmed full-screen layer that swallows every touch, with a
// grey panel holding a bold title, a wrapped message and one to three buttons in a row. A tap
// records the button's index, plays the click, animates out, calls the callback with the alert
// (still in the scene, invisible) and then removes the alert.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Label;
class MenuItem;
class Sprite;
}  // namespace engine

class CustomAlert : public engine::LayerColor {
public:
    using Callback = std::function<void(engine::Ref* alert)>;

    static CustomAlert* create(std::string title, std::string message, std::vector<std::string> buttons,
                               const Callback& callback);

    // An empty title and message, one button with an empty title, no callback.
    bool init() override;
    virtual bool init(std::string title, std::string message, std::vector<std::string> buttons,
                      const Callback& callback);
    virtual int getSelectedButtonNum();
    virtual void setSelectedButtonNum(int number);
    // Every label of the alert gets the usable form of this font, keeping its size.
    virtual void setAlertFont(std::string font);
    // Builds the panel, the labels and the buttons, then arranges them.
    virtual void createMain();

    // Sizes the panel to its message and places the title, message and buttons on it.
    void arrange();
    void showAnimation();
    // The flag says whether the callback is called.
    void closeAnimation(bool withCallback);
    void addTouchListener();

    // Seconds between the end of the closing animation and the callback.
    void setCloseDuration(float seconds) { closeDuration_ = seconds; }
    // Six hex digits.
    void setTitleColor(const char* hex);
    void setMessageColor(const char* hex);
    float getMessageLineHeight();
    void setMessageLineHeight(float height);
    // Gives one label the usable form of the font, keeping its size.
    void setLabelConfig(std::string font, engine::Label* label);
    // A close button in the panel's top-right corner that closes without the callback.
    void displayCloseButton(const char* frameName);

    CustomAlert() = default;
    ~CustomAlert() override;

protected:
    // The button labels stand on their faces under this tag.
    static constexpr int kButtonLabelTag = 1;

    void onButtonTapped(engine::Ref* sender);

    int selectedButtonNum_ = 0;
    // Every other part of the alert is the panel's child.
    engine::Sprite* panel_ = nullptr;
    engine::Label* titleLabel_ = nullptr;
    engine::Label* messageLabel_ = nullptr;
    // In the order of their titles; their tags are their indexes.
    std::vector<engine::MenuItem*> buttons_;
    std::string title_;
    std::string message_;
    std::vector<std::string> buttonTitles_;
    Callback callback_;
    float closeDuration_ = 0;
    // The height grows to fit the message.
    engine::Size panelSize_;
    // The inner margin p.
    float margin_ = 0;
    float buttonGap_ = 0;
};
