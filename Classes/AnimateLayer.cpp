#include "AnimateLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "BannerBridge.h"
#include "Common.h"
#include "DataManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kDefaultDuration = 0.3f;
constexpr float kHoldSeconds = 1.2f;
const engine::Color3B kWhiteBackColor(240, 240, 240);

// Entry `index` of a list, or null past its end: a list shorter than the steps leaves the later
// steps without its part.
const engine::Value& entryOf(const engine::ValueVector& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : engine::Value::Null;
}

// Actions of one group that run together on different nodes.
engine::FiniteTimeAction* together(const std::vector<engine::FiniteTimeAction*>& actions) {
    return engine::Spawn::create(actions);
}

}  // namespace

AnimateLayer* AnimateLayer::create(engine::ValueMap record, engine::Rect rect, engine::Node* node,
                                   FinishCallback finished) {
    return engine::createAutoreleased<AnimateLayer>(record, rect, node, finished);
}

bool AnimateLayer::init(engine::ValueMap record, engine::Rect area, engine::Node* target,
                        FinishCallback finished) {
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    setNode(target);

    images = engine::valueAt(record, "images").asValueVector();
    imagesWithFlag = engine::valueAt(record, "imagesWithFlag").asValueMap();
    ses = engine::valueAt(record, "ses").asValueVector();
    imagesRemove = engine::valueAt(record, "images_remove").asValueVector();
    rect = area;
    fullScreen = engine::valueAt(record, "fullScreen").asBool();
    whiteBack = engine::valueAt(record, "whiteBack").asBool();
    stepIndex = 0;
    finishCallback = std::move(finished);

    const float recordDuration = engine::valueAt(record, "duration").asFloat();
    // A zero duration falls back to 0.3 s; the value times the fades, not the hold.
    setDuration(recordDuration == 0 ? kDefaultDuration : recordDuration);

    addEventListner();
    showAnimateImage();

    BannerBridge::hideAllPanelAd();
    BannerBridge::hideMovieNativeAd();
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

AnimateLayer::~AnimateLayer() {
    engine::log("animateLayer解放");
}

void AnimateLayer::addEventListner() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; together with swallowing, that keeps it from listeners
    // under the layer.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// A step's actions in the groups that run one after another; the actions of a group run
// together on different nodes.
struct AnimateLayer::StepGroups {
    std::vector<engine::FiniteTimeAction*> appear;
    std::vector<engine::FiniteTimeAction*> fadeOut;
    std::vector<engine::FiniteTimeAction*> remove;
};

void AnimateLayer::showAnimateImage() {
    const int step = stepIndex;
    // A record without "images" still runs one empty step, so that its creator hears the end.
    const int stepCount = std::max<int>(1, static_cast<int>(images.size()));
    const std::vector<std::string> pictureNames = stepPictureNames(step);

    // A step whose pictures are all missing still lasts as long as the others.
    StepGroups groups;
    groups.appear.push_back(engine::DelayTime::create(getDuration()));
    if (whiteBack && step == 0)
        addWhiteBack(groups);
    if (!imagesRemove.empty())
        fadeOutChildrenNamedForStep(step, groups);
    for (const std::string& name : pictureNames)
        addPicture(name, groups);
    runAction(stepSequence(step, stepCount, groups));
}

std::vector<std::string> AnimateLayer::stepPictureNames(int step) const {
    std::vector<std::string> pictureNames;
    for (const engine::Value& name : entryOf(images, step).asValueVector())
        pictureNames.push_back(name.asString());
    for (const auto& [key, extra] : imagesWithFlag) {
        if (engine::parseLeadingInteger(key) == step &&
            DataManager::sharedManager()->getEnableFlagWithFlagID(extra["flag"].asInt()))
            pictureNames.push_back(extra["name"].asString());
    }
    return pictureNames;
}

void AnimateLayer::addWhiteBack(StepGroups& groups) {
    auto* back = engine::Sprite::create();
    back->setTextureRect(engine::Rect(0, 0, rect.size.width, rect.size.height));
    back->setColor(kWhiteBackColor);
    back->setOpacity(0);
    back->setPosition(rect.origin);
    addChild(back);
    groups.appear.push_back(engine::TargetedAction::create(back, engine::FadeIn::create(getDuration())));
}

void AnimateLayer::fadeOutChildrenNamedForStep(int step, StepGroups& groups) {
    if (!node)
        return;
    for (const engine::Value& childName : entryOf(imagesRemove, step).asValueVector()) {
        const std::string name = childName.asString();
        engine::log("リム%s", name.c_str());
        engine::Node* child = node->getChildByName(name);
        if (!fullScreen && child) {
            engine::log("リム%s", name.c_str());
            groups.appear.push_back(
                engine::TargetedAction::create(child, engine::FadeOut::create(getDuration())));
        }
    }
}

void AnimateLayer::addPicture(const std::string& name, StepGroups& groups) {
    auto* picture = engine::Sprite::createWithSpriteFrameName(name);
    if (!picture)
        return;
    picture->setPosition(rect.origin);
    const float width = picture->getContentSize().width;
    if (width > 0)
        picture->setScale(rect.size.width / width);
    picture->setOpacity(0);
    addChild(picture);
    const float d = getDuration();
    groups.appear.push_back(engine::TargetedAction::create(picture, engine::FadeIn::create(d)));
    if (!fullScreen)
        groups.fadeOut.push_back(engine::TargetedAction::create(picture, engine::FadeOut::create(d)));
    groups.remove.push_back(engine::TargetedAction::create(picture, engine::RemoveSelf::create()));
}

engine::FiniteTimeAction* AnimateLayer::stepSequence(int step, int stepCount, const StepGroups& groups) {
    std::vector<engine::FiniteTimeAction*> steps;
    if (!ses.empty()) {
        steps.push_back(engine::CallFunc::create([this, step] { playSound(step); }));
    }
    steps.push_back(together(groups.appear));
    steps.push_back(engine::DelayTime::create(kHoldSeconds));
    steps.push_back(engine::CallFunc::create([this, stepCount] { startNextStep(stepCount); }));
    if (!groups.fadeOut.empty()) {
        if (step + 1 < stepCount)
            steps.push_back(together(groups.fadeOut));
        steps.push_back(together(groups.remove));
    }
    steps.push_back(engine::CallFunc::create([this, stepCount] { finishAfterLastStep(stepCount); }));
    return engine::Sequence::create(steps);
}

// The next step starts while this one's pictures fade out.
void AnimateLayer::startNextStep(int stepCount) {
    ++stepIndex;
    if (stepIndex < stepCount)
        showAnimateImage();
}

void AnimateLayer::finishAfterLastStep(int stepCount) {
    if (stepIndex != stepCount)
        return;
    if (static_cast<int>(ses.size()) == stepCount + 1)
        playSound(stepCount);
    if (finishCallback)
        finishCallback(this);
    removeFromParent();
}

void AnimateLayer::playSound(int entry) {
    const engine::Value& sound = entryOf(ses, entry);
    if (!sound.isNull())
        Common::playSE(sound.asString().c_str());
}
