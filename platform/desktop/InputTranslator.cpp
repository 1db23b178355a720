/*
 * Maps one SDL event at a time to zero or more actions, listed in the order the caller has to
 * carry them out. A press, its moves and a release form one touch, tied together by touching_: the
 * press sets it, the release or a loss of focus clears it, and moves or releases without it give
 * nothing. lastPoint_ keeps the latest scene point, because a focus event carries no position for
 * the cancelled touch.
 */
#include "platform/desktop/InputTranslator.h"

#include <SDL.h>

namespace desktop {

using engine::TouchPhase;
using Kind = InputAction::Kind;

namespace {

InputAction only(Kind kind) {
    // Phase and point are only fillers here, for kinds that carry no position.
    return {kind, TouchPhase::BEGAN, engine::Vec2()};
}

}  // namespace

// With a height of 1280, row 200 becomes y 1080, while x stays as it is.
engine::Vec2 InputTranslator::toScene(int x, int y) const {
    return engine::Vec2(static_cast<float>(x), windowHeight_ - static_cast<float>(y));
}

std::vector<InputAction> InputTranslator::translate(const SDL_Event& event) {
    std::vector<InputAction> actions;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !touching_) {
                touching_ = true;
                lastPoint_ = toScene(event.button.x, event.button.y);
                actions.push_back({Kind::Touch, TouchPhase::BEGAN, lastPoint_});
            }
            break;
        case SDL_MOUSEMOTION:
            if (touching_) {
                lastPoint_ = toScene(event.motion.x, event.motion.y);
                actions.push_back({Kind::Touch, TouchPhase::MOVED, lastPoint_});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && touching_) {
                touching_ = false;
                lastPoint_ = toScene(event.button.x, event.button.y);
                actions.push_back({Kind::Touch, TouchPhase::ENDED, lastPoint_});
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A finger still down when the app leaves is cancelled, as on a phone.
                if (touching_) {
                    touching_ = false;
                    actions.push_back({Kind::Touch, TouchPhase::CANCELLED, lastPoint_});
                }
                // Added after the cancel, so that the touch is closed before the caller goes to
                // the background.
                actions.push_back(only(Kind::Background));
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                actions.push_back(only(Kind::Foreground));
            }
            break;
        case SDL_KEYDOWN:
            // A held key sends further events with repeat set, so holding F12 gives one
            // screenshot.
            if (event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0)
                actions.push_back(only(Kind::Screenshot));
            break;
        case SDL_QUIT:
            actions.push_back(only(Kind::Quit));
            break;
        default:
            break;
    }
    return actions;
}

}  // namespace desktop
