#include "StoryLayer.h"

StoryLayer* StoryLayer::create(std::string storyKey, ClosedCallback closed) {
    (void)storyKey;
    return create(std::vector<Message>(), std::move(closed));
}

StoryLayer* StoryLayer::create(std::vector<Message> messages, ClosedCallback closed) {
    return create(0, std::move(messages), std::move(closed));
}

StoryLayer* StoryLayer::create(float delay, std::vector<Message> messages, ClosedCallback closed) {
    return engine::createAutoreleased<StoryLayer>(delay, messages, closed);
}

bool StoryLayer::init(float wait, std::vector<Message> story, ClosedCallback closed) {
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    delay = wait;
    messages = std::move(story);
    closedCallback = std::move(closed);
    return true;
}

bool StoryLayer::getCanClose() const {
    return canClose;
}

void StoryLayer::setCanClose(bool value) {
    canClose = value;
}

bool StoryLayer::getEndDelay() const {
    return endDelay;
}

void StoryLayer::setEndDelay(bool value) {
    endDelay = value;
}

StoryLayer::~StoryLayer() = default;

void StoryLayer::setReplace(int afterCount, int back) {
    replaceMap[std::to_string(afterCount)] = engine::Value(back);
}

void StoryLayer::show() {}

void StoryLayer::showFullScreen() {}

void StoryLayer::showCutIn() {}

void StoryLayer::createMessageLabel() {}

void StoryLayer::removeAnimation() {}

void StoryLayer::addTouchListener() {}
