// One step of the engine, counted in instructions by valgrind's callgrind: bench/run starts this
// program as `valgrind --tool=callgrind --collect-atstart=no instructions STEP`. Each step is set
// up and run once uncounted (caches warm, files loaded and written once), then run once more
// between two client requests that turn collection on and off, so the totals are that run alone.
// With no step named, the steps are listed, one a line.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DataManager.h"
#include "EscapeDataManager.h"
#include "GameScene.h"
#include "bench/TouchDescription.h"
#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DesktopHost.h"

namespace {

namespace fs = std::filesystem;

// The counted run of a step, between the two toggles.
template <class Step>
void counted(Step&& step) {
    CALLGRIND_TOGGLE_COLLECT;
    step();
    CALLGRIND_TOGGLE_COLLECT;
}

// A step that fails aborts, so that valgrind fails too and no count of a failed step is printed.
void require(bool done, const char* what) {
    if (!done) {
        std::fprintf(stderr, "instructions: %s failed\n", what);
        std::abort();
    }
}

// Where a step that writes keeps its files; removed whole when the step ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        const fs::path temporary = fs::temp_directory_path(error);
        std::string pattern = (temporary / "escape-instructions-XXXXXX").string();
        require(!error && ::mkdtemp(pattern.data()) != nullptr, "making a temporary folder");
        path_ = pattern + "/";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Plist::parse of the description PlistBench reads; the values are freed uncounted.
void descriptionRead() {
    const std::string& bytes = bench::touchDescriptionBytes();
    std::optional<engine::Value> values = engine::Plist::parse(bytes);
    require(values.has_value(), "the warm-up read");
    values.reset();
    // glibc merges freed blocks at the next large allocation: make it here, not in the count.
    void* block = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(block);
    std::free(block);
    counted([&] { values = engine::Plist::parse(bytes); });
    require(values.has_value(), "the read");
}

ino_t inodeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Setting a puzzle flag with 500 set: its listing in the log and the durable save of the whole
// flag file (the same file rewritten, since the flag is already set).
void save() {
    constexpr int kFlags = 500;
    const ScratchFolder folder;
    engine::FileUtils& files = *engine::FileUtils::getInstance();
    require(files.createDirectory(folder.path() + "packaged/Version"), "making the catalogue folder");
    const engine::ValueMap title{{"file_name", engine::Value("christmas")},
                                 {"title_version", engine::Value("1")}};
    const engine::ValueMap catalogue{{"TitleInfo", engine::Value(engine::ValueVector{engine::Value(title)})}};
    require(files.writeToFile(catalogue, folder.path() + "packaged/Version/version.plist"),
            "writing the catalogue");
    files.setSearchPaths({folder.path() + "packaged/"});
    files.setWritablePath(folder.path() + "writable/");
    engine::UserDefault::getInstance()->reloadForTesting();

    DataManager& data = *DataManager::sharedManager();
    data.resetAllData(true);
    for (int flag = 1; flag <= kFlags; ++flag)
        data.setEnableFlag(flag);
    // Every durable save renames a new file over the old one: a new inode shows it was written.
    const std::string flagFile =
        EscapeDataManager::getInstance()->getPlayTitleDataDirWithFile("flagData.plist");
    const ino_t before = inodeOf(flagFile);
    counted([&] { data.setEnableFlag(kFlags); });
    require(before != 0 && inodeOf(flagFile) != before, "the save");
}

// One frame of the demo title's play scene as the runner would draw it at a phone's 720x1280:
// the game launched as the runner launches it, the play scene of a continued game (its view
// built, no story over it) and a renderer drawing into an offscreen picture through the
// director's frame hook. Whatever the title's rooms hold, the frame is of its first view.
void playSceneFrame() {
    const ScratchFolder folder;
    desktop::RunnerOptions options;
    options.dataDir = ESCAPE_DEMO_DATA_DIR;
    options.writableDir = folder.path() + "writable";
    desktop::DesktopHost host(options, desktop::DesktopHost::Sound::Recorded,
                              desktop::DesktopHost::Time::Simulated);
    std::string error;
    require(host.setUp(error) && host.start(error), "starting the demo title");
    require(host.isRunningGame(), "the demo title's game");

    engine::Director& director = *engine::Director::getInstance();
    DataManager& data = *DataManager::sharedManager();
    data.resetAllData(true);
    // A game that has started before: the play scene tells no opening story over its view.
    data.setOtherFlag("StartGame", 1);
    director.replaceScene(GameScene::createScene());
    for (int frame = 0; frame < 120; ++frame)
        host.frame(engine::FRAME_LENGTH);
    const auto& screens = director.getRunningScene()->getChildren();
    require(!screens.empty() && dynamic_cast<GameScene*>(screens.front()) != nullptr, "the play scene");

    const auto canvas = engine::OffscreenSurface::create(options.width, options.height);
    require(canvas != nullptr, "the offscreen picture");
    engine::SceneRenderer renderer(canvas->getRenderer(), host.getFontLibrary());
    int drawn = 0;
    director.setFrameRenderer([&] {
        renderer.drawScene(director.getRunningScene());
        SDL_RenderPresent(canvas->getRenderer());
        ++drawn;
    });
    // Pictures uploaded and text drawn once, as after the first frames of a screen.
    for (int frame = 0; frame < 3; ++frame)
        host.frame(engine::FRAME_LENGTH);
    counted([&] { host.frame(engine::FRAME_LENGTH); });
    require(drawn == 4 && renderer.getLastFrameStats().triangles > 0, "the drawn frame");
    director.setFrameRenderer(nullptr);
}

// One capture written through the engine's PNG writer: a drawn 1136x640 frame of gradients and
// flat squares, converted, encoded and written whole to its file.
void screenshot() {
    constexpr int kWidth = 1136;
    constexpr int kHeight = 640;
    const ScratchFolder folder;
    const auto canvas = engine::OffscreenSurface::create(kWidth, kHeight);
    require(canvas != nullptr, "the offscreen picture");
    SDL_Surface* surface = canvas->getSurface();
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kWidth; ++x) {
            const bool square = (x / 142 + y / 160) % 3 == 0;
            row[x] = square ? SDL_MapRGBA(surface->format, 200, 60, 40, 255)
                            : SDL_MapRGBA(surface->format, static_cast<uint8_t>(x * 255 / kWidth), 90,
                                          static_cast<uint8_t>(y * 255 / kHeight), 255);
        }
    }
    const std::string path = folder.path() + "shot.png";
    require(canvas->savePng(path), "the warm-up capture");
    bool written = false;
    counted([&] { written = canvas->savePng(path); });
    require(written, "the capture");
}

struct Step {
    const char* name;
    void (*run)();
};

constexpr Step kSteps[] = {
    {"description_read", descriptionRead},
    {"save", save},
    {"play_scene_frame", playSceneFrame},
    {"screenshot", screenshot},
};

}  // namespace

int main(int argc, char** argv) {
    engine::setLogToStderr(false);
    if (argc < 2) {
        for (const Step& step : kSteps)
            std::printf("%s\n", step.name);
        return 0;
    }
    for (const Step& step : kSteps) {
        if (std::strcmp(argv[1], step.name) == 0) {
            if (!RUNNING_ON_VALGRIND)
                std::fprintf(stderr, "instructions: not under valgrind; %s runs uncounted\n", step.name);
            step.run();
            return 0;
        }
    }
    std::fprintf(stderr, "instructions: no step named %s\n", argv[1]);
    return 2;
}
