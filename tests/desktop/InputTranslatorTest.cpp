/*
 * Feeds hand-made SDL events to one InputTranslator and compares the actions it returns. The steps
 * form a single story: the translator remembers whether the button is down and where the pointer
 * was last, so each result depends on the steps before it and their order matters. SDL counts y
 * from the top while the actions count it from the bottom, which is why the translator is given
 * the window height.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/desktop/InputTranslator.h"

namespace {

using desktop::InputAction;
using desktop::InputTranslator;
using engine::TouchPhase;
using Kind = InputAction::Kind;

// SDL_Event is a union, so it is zeroed first to give a defined value to the fields not set here.
// The type decides whether the translator sees a press or a release.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// A repeat other than 0 is how SDL marks the events of a key that is being held down.
SDL_Event key(SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

TEST(InputTranslator, TheMouseIsOneFingerWithTheOriginAtTheBottomLeft) {
    InputTranslator input(1280);
    struct Step {
        const char* name;
        SDL_Event event;
        std::vector<InputAction> expected;
    };
    // With a height of 1280, a y of 200 becomes 1080 and a y of 0 becomes 1280. A second press
    // while down and a release without a press yield nothing. Losing focus during a press first
    // cancels the touch at its last point and only then reports the background, so no touch is
    // left open.
    const Step steps[] = {
        {"moving without a press", mouseMotion(5, 5), {}},
        {"the right button", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), {}},
        {"press",
         mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200),
         {{Kind::Touch, TouchPhase::BEGAN, {100, 1080}}}},
        {"a second press while down", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), {}},
        {"move", mouseMotion(110, 1270), {{Kind::Touch, TouchPhase::MOVED, {110, 10}}}},
        {"release",
         mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 0),
         {{Kind::Touch, TouchPhase::ENDED, {120, 1280}}}},
        {"release again", mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 0), {}},
        {"F12", key(SDLK_F12), {{Kind::Screenshot, TouchPhase::BEGAN, {}}}},
        {"F12 held", key(SDLK_F12, 1), {}},
        {"another key", key(SDLK_a), {}},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {{Kind::Background, TouchPhase::BEGAN, {}}}},
        {"focus back",
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
         {{Kind::Foreground, TouchPhase::BEGAN, {}}}},
        {"press before leaving",
         mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         {{Kind::Touch, TouchPhase::BEGAN, {10, 1260}}}},
        {"leaving while pressed",
         windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         {{Kind::Touch, TouchPhase::CANCELLED, {10, 1260}}, {Kind::Background, TouchPhase::BEGAN, {}}}},
        {"closing",
         [] {
             SDL_Event event{};
             event.type = SDL_QUIT;
             return event;
         }(),
         {{Kind::Quit, TouchPhase::BEGAN, {}}}},
    };
    for (const Step& step : steps) {
        const std::vector<InputAction> actions = input.translate(step.event);
        // Equal sizes are required before the loop, which uses one index for both lists.
        ASSERT_EQ(actions.size(), step.expected.size()) << step.name;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            EXPECT_EQ(actions[i].kind, step.expected[i].kind) << step.name;
            EXPECT_EQ(actions[i].phase, step.expected[i].phase) << step.name;
            EXPECT_EQ(actions[i].point, step.expected[i].point) << step.name;
        }
    }
    // No release follows the last press, so this holds only because losing the focus ended the
    // touch.
    EXPECT_FALSE(input.isTouching());
}

}  // namespace
