// The pieces the room scripts build their steps from: pictures centred on a parent, actions aimed
// at a picture, endless repeats, sounds and stories as steps of a sequence, and the fade to the
// clear scene. A picture that the room's data lacks is logged and left out; an action aimed at
// it keeps its time as a pause, so the step still ends when it should and calls back.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class CallFunc;
class FiniteTimeAction;
class Node;
class Sprite;
}  // namespace engine

class StepActions {
public:
    // The largest repeat count: in effect as long as the node that runs it lives.
    static constexpr unsigned int ENDLESS = 4294967295u;

    // A frame name from a pattern with numbers ("sup_%d_rat_%d.png").
    static std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

    // The play state as the steps read it.
    static bool flag(int flagID);
    static int nowBack();

    // A sprite of the frame at half `size`, named after the frame, transparent when asked; not
    // attached. Null when the frame is missing.
    static engine::Sprite* centredSprite(const std::string& frame, bool transparent,
                                         const engine::Size& size);
    // Centred by `parent`'s content size and added to it; null when the frame is missing.
    static engine::Sprite* addCentred(engine::Node* parent, const std::string& frame, bool transparent);

    // `action` run on `target` whoever runs the step; a pause of its length when there is no
    // target.
    static engine::FiniteTimeAction* aimed(engine::Node* target, engine::FiniteTimeAction* action);
    static engine::FiniteTimeAction* fadeIn(engine::Node* target, float seconds);
    static engine::FiniteTimeAction* fadeOut(engine::Node* target, float seconds);
    static engine::FiniteTimeAction* endless(engine::FiniteTimeAction* action);
    // A speech cloud: grows and fades in over 0.3 s, stays 1 s, shrinks and fades out, and goes.
    static engine::FiniteTimeAction* cloudPuff(engine::Node* cloud);
    static engine::CallFunc* sound(const char* file);
    static engine::CallFunc* call(std::function<void()> function);
    // The last action of a step that ends well: "pinpon.mp3", then done(true).
    static engine::CallFunc* successFinish(const std::function<void(bool)>& done);

    // Adds the story to the running scene; `closed` runs when it has been read. A story that
    // cannot be made goes on at once.
    static void tellStory(const std::string& storyKey, std::function<void()> closed);
    // The running scene gives way to the clear scene through white.
    static void fadeToClearScene(float seconds);
    // Story "ending"; then the ending music and story "ending2"; then the clear scene.
    static void endingChain(float fadeSeconds);
};
