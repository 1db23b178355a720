/*
 * Builds sprites and actions for the room scripts and chains stories to the clear scene. Most
 * action helpers go through aimed, which binds an action to its picture or, without a picture,
 * keeps only the time it takes. The story helpers work by callback: each stage starts when the
 * layer of the previous one closes, or at once if that layer could not be shown.
 */
#include "StepActions.h"

#include <cstdarg>
#include <cstdio>

#include "ClearScene.h"
#include "Common.h"
#include "DataManager.h"
#include "StoryLayer.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

using namespace engine;

// The buffer holds 127 characters and the terminator; longer text is cut there.
std::string StepActions::format(const char* pattern, ...) {
    char text[128];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

bool StepActions::flag(int flagID) {
    return DataManager::sharedManager()->getEnableFlagWithFlagID(flagID);
}

int StepActions::nowBack() {
    return DataManager::sharedManager()->getNowBack();
}

// The frame name becomes the node name, so the sprite can later be found with getChildByName.
Sprite* StepActions::centredSprite(const std::string& frame, bool transparent, const Size& size) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    if (!sprite)
        return nullptr;
    sprite->setPosition(size.width / 2, size.height / 2);
    sprite->setName(frame);
    if (transparent)
        sprite->setOpacity(0);
    return sprite;
}

Sprite* StepActions::addCentred(Node* parent, const std::string& frame, bool transparent) {
    Sprite* sprite = centredSprite(frame, transparent, parent->getContentSize());
    if (sprite)
        parent->addChild(sprite);
    return sprite;
}

// Without a target only the duration survives: callbacks nested in the action do not run.
FiniteTimeAction* StepActions::aimed(Node* target, FiniteTimeAction* action) {
    if (!target)
        return DelayTime::create(action->getDuration());
    return TargetedAction::create(target, action);
}

FiniteTimeAction* StepActions::fadeIn(Node* target, float seconds) {
    return aimed(target, FadeIn::create(seconds));
}

FiniteTimeAction* StepActions::fadeOut(Node* target, float seconds) {
    return aimed(target, FadeOut::create(seconds));
}

// The result is still a FiniteTimeAction, so it fits in a Spawn or Sequence, but a step placed
// after it in a Sequence is in practice not reached.
FiniteTimeAction* StepActions::endless(FiniteTimeAction* action) {
    return Repeat::create(action, ENDLESS);
}

// A missing cloud becomes a pause of 0.3 + 1 + 0.3 = 1.6 s. The cloud removes itself at the end,
// so pointers to it must not be used afterwards.
FiniteTimeAction* StepActions::cloudPuff(Node* cloud) {
    return aimed(cloud,
                 Sequence::create(
                     EaseIn::create(Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.3f, 1)), 1.5f),
                     DelayTime::create(1),
                     EaseOut::create(Spawn::create(FadeOut::create(0.3f), ScaleTo::create(0.3f, 0.1f)), 1.5f),
                     RemoveSelf::create()));
}

// Only the pointer is captured, so the text must outlive the action; a string literal does.
CallFunc* StepActions::sound(const char* file) {
    return CallFunc::create([file] { Common::playSE(file); });
}

CallFunc* StepActions::call(std::function<void()> function) {
    return CallFunc::create(std::move(function));
}

CallFunc* StepActions::successFinish(const std::function<void(bool)>& done) {
    return CallFunc::create([done] {
        Common::playSE("pinpon.mp3");
        done(true);
    });
}

// The callback must not be empty, as it is called unchecked. On failure it runs before this method
// returns, so callers must have their state ready first.
void StepActions::tellStory(const std::string& storyKey, std::function<void()> closed) {
    StoryLayer* story = StoryLayer::create(storyKey, [closed](Ref*) { closed(); });
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!story || !scene) {
        log("ストーリー %s を表示できません", storyKey.c_str());
        closed();
        return;
    }
    scene->addChild(story);
}

void StepActions::fadeToClearScene(float seconds) {
    Director::getInstance()->replaceScene(
        TransitionFade::create(seconds, ClearScene::createScene(), Color3B::WHITE));
}

// The music name is read only when the first story has closed. If neither story can be shown, the
// chain still reaches the clear scene.
void StepActions::endingChain(float fadeSeconds) {
    tellStory("ending", [fadeSeconds] {
        Common::playBGM(DataManager::sharedManager()->getBgmName(true).c_str());
        tellStory("ending2", [fadeSeconds] { fadeToClearScene(fadeSeconds); });
    });
}
