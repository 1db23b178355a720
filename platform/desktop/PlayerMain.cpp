// escape: the desktop player. A window of the chosen size (default 720x1280, a phone's 9:16,
// shrunk to fit the screen), the mouse as one finger, focus lost and regained as the app going
// to the background and returning, F12 for a screenshot in the shots folder. Closing the window
// sends the game to the background before the program ends, as a phone does with a stopped app.

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "engine/render/SceneRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/InputTranslator.h"
#include "platform/desktop/RunnerOptions.h"

namespace {

// The window's size on this screen: the scene's size, scaled down to fit, never up.
void fitToScreen(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return;
    const float scale = std::min({1.0f, usable.w * 0.95f / width, usable.h * 0.95f / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
}

// The player's window and what draws into it.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// The command line into `options`; false, with the error and the usage on stderr, when it is bad.
bool readOptions(int argc, char** argv, desktop::RunnerOptions& options) {
    options.dataDir = ESCAPE_DEFAULT_DATA_DIR;
    const auto parsed = options.parse(std::vector<std::string>(argv + 1, argv + argc), false);
    if (!parsed.ok) {
        std::cerr << "escape: " << parsed.error << "\n"
                  << desktop::RunnerOptions::usage("escape", false) << "\n";
    }
    return parsed.ok;
}

// A window for the scene, shrunk to fit the screen, drawn through the accelerated renderer or
// else the software one; false, with a line on stderr and nothing left open, when neither opens.
bool openWindow(const engine::Size& scene, Window& opened) {
    int windowWidth = static_cast<int>(scene.width);
    int windowHeight = static_cast<int>(scene.height);
    fitToScreen(windowWidth, windowHeight);
    opened.window = SDL_CreateWindow("Escape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                     windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    opened.renderer = opened.window ? SDL_CreateRenderer(opened.window, -1,
                                                         SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                                    : nullptr;
    if (opened.window && !opened.renderer)
        opened.renderer = SDL_CreateRenderer(opened.window, -1, SDL_RENDERER_SOFTWARE);
    if (!opened.renderer) {
        std::cerr << "escape: no window (" << SDL_GetError() << ")\n";
        if (opened.window)
            SDL_DestroyWindow(opened.window);
        return false;
    }
    // The scene keeps its own size; the window scales it and mouse points come back in it.
    SDL_RenderSetLogicalSize(opened.renderer, static_cast<int>(scene.width), static_cast<int>(scene.height));
    return true;
}

void closeWindow(const Window& window) {
    SDL_DestroyRenderer(window.renderer);
    SDL_DestroyWindow(window.window);
}

// Hands the waiting events to the game; false as soon as one of them ends the play.
bool applyEvents(desktop::InputTranslator& input, desktop::DesktopHost& host) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        for (const desktop::InputAction& action : input.translate(event)) {
            if (!host.apply(action))
                return false;
        }
    }
    return true;
}

// One frame of the time since the last, then the rest of a 60th of a second waited out.
void stepFrame(desktop::DesktopHost& host, Uint64& last) {
    const Uint64 now = SDL_GetTicks64();
    // A long stall (a dragged window) counts as one slow frame, not as a jump in time.
    const float seconds = std::clamp(static_cast<float>(now - last) / 1000.0f, 0.0f, 0.1f);
    last = now;
    host.frame(seconds);
    if (host.isInBackground())
        SDL_Delay(50);
    const Uint64 spent = SDL_GetTicks64() - now;
    if (spent < 16)
        SDL_Delay(static_cast<Uint32>(16 - spent));
}

// Draws every frame into the window until the player or the game ends the play.
void play(desktop::DesktopHost& host, const Window& window, const engine::Size& scene) {
    engine::SceneRenderer renderer(window.renderer, host.getFontLibrary());
    auto* director = engine::Director::getInstance();
    director->setFrameRenderer([&] {
        renderer.drawScene(director->getRunningScene());
        SDL_RenderPresent(window.renderer);
    });
    desktop::InputTranslator input(scene.height);
    Uint64 last = SDL_GetTicks64();
    while (!director->hasEnded() && applyEvents(input, host))
        stepFrame(host, last);
    // The game may also have ended itself; either way it leaves through the background.
    host.quit();
    director->setFrameRenderer(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    desktop::RunnerOptions options;
    if (!readOptions(argc, argv, options))
        return 2;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "escape: no display (" << SDL_GetError()
                  << "); escape-runner plays a script without one\n";
        return 1;
    }

    // The game and its sound go before SDL does.
    auto game = std::make_unique<desktop::DesktopHost>(options, desktop::DesktopHost::Sound::Device,
                                                       desktop::DesktopHost::Time::Real);
    std::string error;
    if (!game->setUp(error) || !game->start(error)) {
        std::cerr << "escape: " << error << "\n";
        game.reset();
        SDL_Quit();
        return 1;
    }
    const engine::Size scene = game->getWinSize();
    Window window;
    if (!openWindow(scene, window)) {
        game.reset();
        SDL_Quit();
        return 1;
    }
    play(*game, window, scene);
    game.reset();
    closeWindow(window);
    SDL_Quit();
    return 0;
}
