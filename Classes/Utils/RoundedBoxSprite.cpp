#include "RoundedBoxSprite.h"

#include "engine/scene/ClippingNode.h"

RoundedBoxSprite* RoundedBoxSprite::create() {
    return engine::createAutoreleased<RoundedBoxSprite>();
}

void RoundedBoxSprite::setParam(engine::Size /*size*/, engine::Color3B /*color*/, float /*radius*/,
                                int /*segments*/, std::string /*text*/, engine::Color3B /*textColor*/,
                                int /*fontSize*/) {}

engine::ClippingNode* RoundedBoxSprite::createRoundedRectMaskNode(engine::Size /*size*/, float /*radius*/,
                                                                  int /*segments*/) {
    return engine::ClippingNode::create();
}

void RoundedBoxSprite::appendCubicBezier(int /*start*/, std::vector<engine::Vec2>& /*points*/,
                                         engine::Vec2 /*p0*/, engine::Vec2 /*p1*/, engine::Vec2 /*p2*/,
                                         engine::Vec2 /*p3*/, unsigned /*segments*/) {}
