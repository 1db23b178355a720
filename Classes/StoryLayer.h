// The story overlay: a sequence of messages over the play screen, one at a time, each advanced
// by a tap and each able to switch the view behind it. When the last message has faded out it
// calls its creator back and removes itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Message.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class FiniteTimeAction;
class Label;
}  // namespace engine

class StoryLayer : public engine::LayerColor {
public:
    // Called once, with the layer, after the last message has faded out.
    using ClosedCallback = std::function<void(engine::Ref*)>;

    // The story under `storyKey` in "story.plist".
    static StoryLayer* create(std::string storyKey, ClosedCallback closed);
    static StoryLayer* create(std::vector<Message> messages, ClosedCallback closed);
    // Waits `delay` seconds before each message.
    static StoryLayer* create(float delay, std::vector<Message> messages, ClosedCallback closed);

    using engine::LayerColor::init;
    virtual bool init(float delay, std::vector<Message> messages, ClosedCallback closed);
    virtual bool getCanClose() const;
    virtual void setCanClose(bool canClose);
    virtual bool getEndDelay() const;
    virtual void setEndDelay(bool endDelay);

    ~StoryLayer() override;

    // Dismissing message number `afterCount` (from 1) rebuilds the view in place as `back`.
    void setReplace(int afterCount, int back);

protected:
    void show();
    void showFullScreen();
    void showCutIn();
    void createMessageLabel();
    void removeAnimation();
    void addTouchListener();

    engine::ValueMap replaceMap;
    float delay = 0;
    int messageType = 0;
    std::string messageText;
    engine::Color3B backColor;
    engine::Color4B textColor;
    std::string backId;
    ClosedCallback closedCallback;
    int messageIndex = 0;
    std::vector<Message> messages;
    engine::Label* messageLabel = nullptr;
    bool canClose = false;
    bool endDelay = false;

private:
    // Makes the message on screen appear.
    void appear();
    // Fades the back in with the label; then a tap may dismiss the message.
    void appearWith(engine::FiniteTimeAction* backFade);
    // Calls back the creator and leaves the parent.
    void close();
};
