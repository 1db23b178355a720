// The renderer on a screen like the play screen at 720x1280: a full-screen back picture with 60
// overlay sprites on it (scaled with it, as the room's view is), 6 labels and a 200-particle
// system, drawn offscreen. Prints the median frame against a 60 Hz frame, and the headless
// runner's peak memory over the demo title's whole playthrough with its screenshots, whatever the
// title holds, against 150 MiB.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SdlImageDecoder.h"
#include "engine/render/TtfFontMeasurer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

extern char** environ;

namespace {

using namespace engine;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kBackWidth = 640;
constexpr int kBackHeight = 1138;
constexpr double kFrameSeconds = 1.0 / 60;

Texture2D* pictureTexture(int width, int height, const char* key, uint8_t shade) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const bool inside = std::hypot(x - width / 2.0, y - height / 2.0) < width / 2.0;
            row[4 * x] = static_cast<uint8_t>(x * 255 / width);
            row[4 * x + 1] = shade;
            row[4 * x + 2] = static_cast<uint8_t>(y * 255 / height);
            row[4 * x + 3] = width == kBackWidth || inside ? 255 : 0;
        }
    }
    const std::vector<uint8_t> png = PngWriter::encode(surface);
    SDL_FreeSurface(surface);
    return Texture2D::createWithImageData(png, key);
}

struct PlayLikeScreen {
    std::shared_ptr<FontLibrary> fonts = std::make_shared<FontLibrary>();
    std::unique_ptr<OffscreenSurface> canvas = OffscreenSurface::create(kWidth, kHeight);
    std::unique_ptr<SceneRenderer> renderer;
    RefPtr<Scene> scene;

    PlayLikeScreen() {
        SdlImageDecoder::install();
        Label::setFontMeasurer(std::make_shared<TtfFontMeasurer>(fonts));
        Director::getInstance()->setWinSize(Size(kWidth, kHeight));
        renderer = std::make_unique<SceneRenderer>(canvas->getRenderer(), fonts);
        scene = Scene::create();

        // As the play screen builds its view: the room's back picture scaled to the view, its
        // overlay pictures children of it at the picture's own size.
        auto* back = Sprite::createWithTexture(pictureTexture(kBackWidth, kBackHeight, "back", 90));
        back->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        back->setScale(static_cast<float>(kWidth) / kBackWidth, static_cast<float>(kHeight) / kBackHeight);
        scene->addChild(back, -1);
        Texture2D* overlay = pictureTexture(120, 120, "overlay", 200);
        for (int i = 0; i < 60; ++i) {
            auto* sprite = Sprite::createWithTexture(overlay);
            sprite->setPosition(40.0f + (i % 10) * 62.0f, 150.0f + (i / 10) * 150.0f);
            back->addChild(sprite);
        }
        for (int i = 0; i < 6; ++i) {
            auto* label = Label::createWithTTF("Find the key behind the clock. 鍵を探そう",
                                               FontLibrary::DEFAULT_FALLBACK_FONT, 28, Size(600, 0));
            label->setPosition(kWidth / 2.0f, 120.0f + i * 190.0f);
            scene->addChild(label, 2);
        }
        auto* particles = ParticleSystemQuad::createWithTotalParticles(200);
        particles->setDuration(ParticleSystem::DURATION_INFINITY);
        particles->setLife(2);
        particles->setEmissionRate(100);
        particles->setAngle(90);
        particles->setAngleVar(40);
        particles->setSpeed(150);
        particles->setSpeedVar(40);
        particles->setStartSize(24);
        particles->setEndSize(8);
        particles->setStartColor(Color4F(1, 0.8f, 0.3f, 1));
        particles->setEndColor(Color4F(1, 0.2f, 0.1f, 0));
        particles->setPosition(kWidth / 2.0f, 300);
        scene->addChild(particles, 3);
        scene->onEnter();
        for (int frame = 0; frame < 150; ++frame)
            particles->update(static_cast<float>(kFrameSeconds));
    }

    ~PlayLikeScreen() {
        scene->onExit();
        scene = nullptr;
        renderer.reset();
        Label::setFontMeasurer(nullptr);
        SdlImageDecoder::uninstall();
    }

    void drawFrame() {
        renderer->drawScene(scene.get());
        SDL_RenderPresent(canvas->getRenderer());
    }
};

PlayLikeScreen& screen() {
    static PlayLikeScreen made;
    return made;
}

void BM_PlayLikeFrameOffscreen(benchmark::State& state) {
    PlayLikeScreen& play = screen();
    for (auto _ : state)
        play.drawFrame();
    state.counters["triangles"] = play.renderer->getLastFrameStats().triangles;
}
BENCHMARK(BM_PlayLikeFrameOffscreen)->Unit(benchmark::kMillisecond);

double medianFrameSeconds() {
    PlayLikeScreen& play = screen();
    play.drawFrame();  // uploads and text pictures made once, as after the first frame of a screen
    // The frame's own processor time: on a shared machine the wall clock also counts the
    // time other programs held the processor.
    auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        const double start = threadSeconds();
        play.drawFrame();
        times.push_back(threadSeconds() - start);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Runs the headless runner through the demo title's playthrough script at the size its scripts
// are made for, writing its screenshots; answers its peak resident memory in MiB, or a negative
// number when it could not run or the script failed.
double runnerPeakMebibytes() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("escape-render-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string writable = (folder / "writable").string();
    const std::string shots = (folder / "shots").string();
    std::vector<std::string> arguments = {
        ESCAPE_RUNNER_PATH, "--script", ESCAPE_DEMO_PLAYTHROUGH, "--writable", writable, "--shots", shots};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    double peak = -1;
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            peak = static_cast<double>(usage.ru_maxrss) / 1024;  // KiB on Linux
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return peak;
}

}  // namespace

int main(int argc, char** argv) {
    // The table goes to stderr; stdout has only the comparison lines.
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter table;
    table.SetOutputStream(&std::cerr);
    table.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();

    constexpr double kFrameGoal = 0.25;
    constexpr double kMemoryGoal = 1;
    const double frame = medianFrameSeconds() / kFrameSeconds;
    std::printf("render_frame_720x1280: %.3f (goal <= %.2f)\n", frame, kFrameGoal);
    const double peak = runnerPeakMebibytes();
    if (peak < 0) {
        std::printf("runner_peak_memory_demo_playthrough_vs_150MiB: failed (goal <= %.2f)\n", kMemoryGoal);
        return 1;
    }
    std::fprintf(stderr, "the runner's peak memory over the demo's playthrough: %.1f MiB\n", peak);
    const double memory = peak / 150;
    std::printf("runner_peak_memory_demo_playthrough_vs_150MiB: %.3f (goal <= %.2f)\n", memory, kMemoryGoal);
    return frame <= kFrameGoal && memory <= kMemoryGoal ? 0 : 1;
}
