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

}  // namespace

int main(int argc, char** argv) {
    desktop::RunnerOptions options;
    options.dataDir = ESCAPE_DEFAULT_DATA_DIR;
    const auto parsed = options.parse(std::vector<std::string>(argv + 1, argv + argc), false);
    if (!parsed.ok) {
        std::cerr << "escape: " << parsed.error << "\n"
                  << desktop::RunnerOptions::usage("escape", false) << "\n";
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "escape: no display (" << SDL_GetError()
                  << "); escape-runner plays a script without one\n";
        return 1;
    }

    // The game and its sound go before SDL does.
    auto game = std::make_unique<desktop::DesktopHost>(options, desktop::DesktopHost::Sound::Device,
                                                       desktop::DesktopHost::Time::Real);
    desktop::DesktopHost& host = *game;
    std::string error;
    if (!host.setUp(error) || !host.start(error)) {
        std::cerr << "escape: " << error << "\n";
        game.reset();
        SDL_Quit();
        return 1;
    }
    const engine::Size scene = host.getWinSize();
    int windowWidth = static_cast<int>(scene.width);
    int windowHeight = static_cast<int>(scene.height);
    fitToScreen(windowWidth, windowHeight);
    SDL_Window* window =
        SDL_CreateWindow("Escape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* sdlRenderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !sdlRenderer)
        sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        std::cerr << "escape: no window (" << SDL_GetError() << ")\n";
        if (window)
            SDL_DestroyWindow(window);
        game.reset();
        SDL_Quit();
        return 1;
    }
    // The scene keeps its own size; the window scales it and mouse points come back in it.
    SDL_RenderSetLogicalSize(sdlRenderer, static_cast<int>(scene.width), static_cast<int>(scene.height));

    {
        engine::SceneRenderer renderer(sdlRenderer, host.getFontLibrary());
        auto* director = engine::Director::getInstance();
        director->setFrameRenderer([&] {
            renderer.drawScene(director->getRunningScene());
            SDL_RenderPresent(sdlRenderer);
        });
        desktop::InputTranslator input(scene.height);
        Uint64 last = SDL_GetTicks64();
        bool running = true;
        while (running && !director->hasEnded()) {
            SDL_Event event;
            while (running && SDL_PollEvent(&event)) {
                for (const desktop::InputAction& action : input.translate(event)) {
                    if (!host.apply(action)) {
                        running = false;
                        break;
                    }
                }
            }
            if (!running)
                break;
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
        // The game may also have ended itself; either way it leaves through the background.
        host.quit();
        director->setFrameRenderer(nullptr);
    }
    game.reset();
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
