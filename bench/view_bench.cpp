// The room view's two costs a player can feel: building a heavy view (200 overlays, 100 touch
// areas, every puzzle group) against making and adding the same sprites and labels directly with
// the engine, with its description files already read and cached, and cold, reading them (against
// the same sprites and a read of the same files); and one tap through the whole pipeline on that
// view (down, up, the chain, the data effects with one durable save) as a share of a 60 Hz frame
// beside that save, whose own time (serialise, write, fsync, rename) is reported apart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DataManager.h"
#include "MainSprite.h"
#include "bench/BenchComparisons.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr int kOverlays = 200;
constexpr int kTouchAreas = 100;
constexpr int kTaps = 501;
constexpr int kTapFlag = 399;
constexpr double kFrameMicroseconds = 1e6 / 60;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const engine::Rect kViewRect(320, 452, 640, 704);
// What the description cache logs when it reads a file, before the file's path.
constexpr const char* kReadLine = "パスは";

// A folder of its own, removed whole at the end: never the working folder.
std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "escape-view-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("view_bench: cannot make a temporary folder");
        std::exit(1);
    }
    return pattern + "/";
}

// Stops the whole program on failure, since going on would measure a view with parts of its data
// absent.
void write(const ValueMap& root, const std::string& path) {
    if (!engine::FileUtils::getInstance()->writeToFile(root, path))
        std::abort();
}

// Describes an untrimmed, unrotated frame, with sizes and rectangles as text: 64 by 64 gives
// "{64,64}" and "{{0,0},{64,64}}". Every frame starts at the same corner, so they overlap in the
// atlas; only their sizes differ.
Value frameRecord(int width, int height) {
    const std::string size = "{" + std::to_string(width) + "," + std::to_string(height) + "}";
    return Value(ValueMap{{"frame", Value("{{0,0}," + size + "}")},
                          {"offset", Value("{0,0}")},
                          {"rotated", Value(false)},
                          {"sourceColorRect", Value("{{0,0}," + size + "}")},
                          {"sourceSize", Value(size)}});
}

// Lets the nested literals below be written as plain lists of entries.
Value map(std::initializer_list<engine::ValueMap::value_type> entries) {
    return Value(ValueMap(entries));
}

// The overlay frames, then the pieces' frames, in the order the view makes them.
std::vector<std::string> overlayFrames() {
    std::vector<std::string> frames;
    for (int i = 0; i < kOverlays; ++i)
        frames.push_back("overlay_" + std::to_string(i) + ".png");
    return frames;
}

// The names follow the puzzle groups in packageTitle: "ord" with defaults 1 and 2 goes with
// ord_0_1.png and ord_1_2.png. A piece added there needs its frame here, which both registers it
// in the atlas and gives buildDirectly a sprite to match.
const std::vector<std::string> kPieceFrames = {"sw_0_0.png",  "sw_1_0.png", "rot.png",  "ord_0_1.png",
                                               "ord_1_2.png", "anchor.png", "drag.png", "sl_0.png",
                                               "key1.png",    "key2.png"};

// One title, one heavy view 1, its atlas.
void packageTitle(const std::string& folder) {
    engine::FileUtils& files = *engine::FileUtils::getInstance();
    const std::string packaged = folder + "packaged/";
    files.createDirectory(packaged + "Version");
    files.createDirectory(packaged + "sources");
    write({{"TitleInfo",
            Value(ValueVector{map({{"file_name", Value("christmas")}, {"title_version", Value("1")}})})}},
          packaged + "Version/version.plist");

    // One back, 200 overlays and 10 pieces make 211 frames.
    ValueMap frames{{"back_1.png", frameRecord(640, 704)}};
    for (const std::string& frame : overlayFrames())
        frames[frame] = frameRecord(640, 704);
    for (const std::string& frame : kPieceFrames)
        frames[frame] = frameRecord(64, 64);
    write({{"frames", Value(frames)},
           {"metadata", map({{"format", Value(2)}, {"textureFileName", Value("view.png")}})}},
          packaged + "sources/view.plist");

    // Every overlay frame is used once, in the order buildDirectly adds them.
    ValueVector overlays;
    for (const std::string& frame : overlayFrames())
        overlays.emplace_back(frame);
    // Listed twice below, to match the two labels that buildDirectly makes.
    const Value dial =
        map({{"fontPath", Value(kFont)}, {"fontSize", Value(0.05)}, {"x", Value(0.2)}, {"y", Value(0.1)}});
    // One entry for each puzzle group, with few pieces in each; the weight of the view comes from
    // its overlays.
    const ValueMap view{
        {"supplements", map({{"0", Value(overlays)}})},
        {"labelSupplements", map({{"labels", Value(ValueVector{dial, dial})}})},
        {"switchSprites",
         map({{"name", Value("sw")},
              {"sprites", Value(ValueVector{map({{"count", Value(2)}}), map({{"count", Value(2)}})})}})},
        {"rotateSprites", map({{"sprites", Value(ValueVector{map({{"name", Value("rot.png")}})})}})},
        {"orderSprites",
         map({{"name", Value("ord")},
              {"sprites", Value(ValueVector{map({{"index", map({{"default", Value(1)}})}}),
                                            map({{"index", map({{"default", Value(2)}})}})})}})},
        {"anchorSprites", map({{"sprites", Value(ValueVector{map({{"name", Value("anchor.png")}})})}})},
        {"dragSprites", map({{"sprites", Value(ValueVector{map({{"name", Value("drag.png")}})})}})},
        {"sliderSprites",
         map({{"name", Value("sl")},
              {"sprites",
               Value(ValueVector{map({{"positions", Value(ValueVector{map({{"x", Value(0.0)}})})}})})}})},
        {"useInput",
         map({{"defaultAdd", Value(true)},
              {"animateSupplements", map({{"1", Value("key1.png")}, {"2", Value("key2.png")}})}})},
    };
    write({{"1", Value(view)}}, packaged + "sources/back.plist");

    // 99 small areas along the top, then the one tapped: the search passes them all.
    ValueVector areas;
    // Runs from x 0.00 with flag 1 to x 0.98 with flag 99.
    for (int i = 0; i < kTouchAreas - 1; ++i) {
        areas.push_back(map({{"x", Value(0.01 * i)},
                             {"y", Value(0.9)},
                             {"width", Value(0.01)},
                             {"height", Value(0.1)},
                             {"enFlagID", Value(i + 1)}}));
    }
    // Covers the full width but only the lower half, so it does not overlap the strip of small
    // areas that starts at 0.9.
    areas.push_back(map({{"x", Value(0.0)},
                         {"y", Value(0.0)},
                         {"width", Value(1.0)},
                         {"height", Value(0.5)},
                         {"enFlagID", Value(kTapFlag)}}));
    write({{"1", Value(areas)}}, packaged + "sources/touch.plist");

    // Saves made by the taps go to a folder beside the packaged one, both below the temporary
    // folder that main removes at the end.
    files.setSearchPaths({packaged});
    files.setWritablePath(folder + "writable/");
    engine::UserDefault::getInstance()->reloadForTesting();
    // Both sides find their sprites by frame name, so the frames must be registered before either
    // is run.
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sources/view.plist"))
        std::abort();
}

// What MainSprite::create makes, made and added directly: the back, the overlays centred and
// named, the pieces' sprites and the dials' labels.
engine::Sprite* buildDirectly() {
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("back_1.png");
    back->setPosition(kViewRect.origin);
    back->setScale(1, 1);
    // Half of 640 by 704, in the back sprite's own coordinates.
    const engine::Vec2 centre(320, 352);
    for (const std::string& frame : overlayFrames()) {
        engine::Sprite* overlay = engine::Sprite::createWithSpriteFrameName(frame);
        overlay->setPosition(centre);
        overlay->setName(frame);
        back->addChild(overlay);
    }
    for (int i = 0; i < 2; ++i) {
        // Times the width of 640, the dial's fontSize 0.05, x 0.2 and y 0.1 in packageTitle give
        // the 32, 128 and 64 used here.
        engine::Label* dial = engine::Label::createWithTTF("0", kFont, 32);
        dial->setPosition(128, 64);
        back->addChild(dial);
    }
    for (const std::string& frame : kPieceFrames) {
        engine::Sprite* piece = engine::Sprite::createWithSpriteFrameName(frame);
        piece->setPosition(centre);
        piece->setName(frame);
        back->addChild(piece);
    }
    return back;
}

}  // namespace

int main(int argc, char** argv) {
    engine::setLogToStderr(false);
    engine::AudioEngine::getInstance()->setBackend(std::make_shared<engine::RecordingAudioBackend>());
    const std::string folder = makeFolder();
    packageTitle(folder);
    engine::Director* director = engine::Director::getInstance();
    director->setWinSize(engine::Size(640, 960));
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);

    DataManager& data = *DataManager::sharedManager();
    data.resetAllData(true);
    engine::RefPtr<engine::Node> built;

    // The description files a cold build reads, as the cache names them when it reads each.
    std::vector<std::string> descriptionFiles;
    engine::setLogHook([&descriptionFiles](const std::string& line) {
        if (line.rfind(kReadLine, 0) == 0)
            descriptionFiles.push_back(line.substr(std::strlen(kReadLine)));
    });
    // A view that never enters a scene is cleaned up as its removal would: what it scheduled
    // and the listeners it registered would otherwise keep it, and every later tap would pass
    // over the listeners of thousands of views.
    auto release = [&built] {
        if (built)
            built->cleanup();
        built.reset();
        engine::AutoreleasePool::getInstance().clear();
    };
    built = MainSprite::create(kViewRect);
    engine::setLogHook(nullptr);
    release();
    std::fprintf(stderr, "a cold view build reads %zu description files:", descriptionFiles.size());
    for (const std::string& path : descriptionFiles)
        std::fprintf(stderr, " %s", path.c_str());
    std::fprintf(stderr, "\n");
    if (descriptionFiles.empty())
        std::abort();

    std::vector<bench::Comparison> comparisons;
    comparisons.push_back({
        "view_create_heavy_vs_engine_sprites",
        [&built] { built = MainSprite::create(kViewRect); },
        [&built] { built = buildDirectly(); },
        1.5,
        release,
    });
    // Cold: the cache dropped (as a new game does) before each call of either side.
    comparisons.push_back({
        "view_create_heavy_cold_vs_engine_sprites_and_file_reads",
        [&built] { built = MainSprite::create(kViewRect); },
        [&built, &descriptionFiles] {
            // A file the title lacks reads as empty here as it does for the view.
            for (const std::string& path : descriptionFiles)
                benchmark::DoNotOptimize(engine::FileUtils::getInstance()->getValueMapFromFile(path));
            built = buildDirectly();
        },
        1.5,
        [&release, &data] {
            release();
            data.resetAllData(false);
        },
    });
    const int result = bench::runComparisons(argc, argv, comparisons);

    // One tap on the last area of the heavy view: every earlier area is passed over.
    engine::RefPtr<MainSprite> view(MainSprite::create(kViewRect));
    scene->addChild(view.get());
    director->mainLoop(1.0f / 60);
    engine::EventDispatcher* events = director->getEventDispatcher();
    const engine::Vec2 point(320, 200);
    // The flag file's save is bracketed by its two log lines: what lies between them is the
    // durable write itself (serialise, write, fsync, rename), reported apart from the tap.
    std::chrono::steady_clock::time_point saveStart;
    std::chrono::steady_clock::time_point saveEnd;
    engine::setLogHook([&saveStart, &saveEnd](const std::string& line) {
        if (line.rfind("これから保存します[", 0) == 0)
            saveStart = std::chrono::steady_clock::now();
        else if (line.rfind("フラグのデータを", 0) == 0)
            saveEnd = std::chrono::steady_clock::now();
    });
    auto micros = [](auto from, auto to) {
        return std::chrono::duration<double, std::micro>(to - from).count();
    };
    std::vector<double> taps;
    std::vector<double> saves;
    std::vector<double> pipelines;
    for (int run = 0; run < kTaps; ++run) {
        const auto start = std::chrono::steady_clock::now();
        events->dispatchTouch(engine::TouchPhase::BEGAN, 0, point);
        events->dispatchTouch(engine::TouchPhase::ENDED, 0, point);
        const auto end = std::chrono::steady_clock::now();
        taps.push_back(micros(start, end));
        saves.push_back(micros(saveStart, saveEnd));
        pipelines.push_back(taps.back() - saves.back());
        engine::AutoreleasePool::getInstance().clear();
    }
    engine::setLogHook(nullptr);
    const bool tapped = data.getEnableFlagWithFlagID(kTapFlag);
    const double tap = bench::detail::median(taps);
    const double save = bench::detail::median(saves);
    const double pipeline = bench::detail::median(pipelines);
    std::fprintf(
        stderr,
        "tap through the pipeline over %d taps: median %.1f us, of which the flag file's durable save "
        "%.1f us; the rest %.1f us\n",
        kTaps, tap, save, pipeline);
    std::printf("view_tap_median_us: %.1f\n", tap);
    std::printf("view_tap_save_median_us: %.1f\n", save);
    const double share = pipeline / kFrameMicroseconds;
    std::printf("view_tap_beside_save_share_of_60Hz_frame: %.3f (goal <= 0.1)\n", tapped ? share : -1.0);

    view.reset();
    director->reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result != 0 || !tapped || share > 0.1 ? 1 : 0;
}
