#include "AnimateLayer.h"

AnimateLayer* AnimateLayer::create(engine::ValueMap record, engine::Rect rect, engine::Node* node,
                                   FinishCallback finished) {
    return engine::createAutoreleased<AnimateLayer>(record, rect, node, finished);
}

bool AnimateLayer::init(engine::ValueMap record, engine::Rect area, engine::Node* target,
                        FinishCallback finished) {
    (void)record;
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    rect = area;
    setNode(target);
    finishCallback = std::move(finished);
    return true;
}

float AnimateLayer::getDuration() const {
    return duration;
}

void AnimateLayer::setDuration(float value) {
    duration = value;
}

engine::Node* AnimateLayer::getNode() const {
    return node;
}

void AnimateLayer::setNode(engine::Node* value) {
    node = value;
}

AnimateLayer::~AnimateLayer() = default;

void AnimateLayer::addEventListner() {}

void AnimateLayer::showAnimateImage() {}
