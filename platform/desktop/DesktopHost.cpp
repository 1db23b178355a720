#include "platform/desktop/DesktopHost.h"

#include <SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/DrawingView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/RendererCaptureBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SdlImageDecoder.h"
#include "engine/render/TtfFontMeasurer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DemoScene.h"
#include "platform/desktop/GameDelegate.h"
#include "platform/desktop/PlayStateJson.h"
#include "platform/desktop/PlayStateReport.h"
#include "platform/desktop/SimulatedClock.h"
#include "platform/desktop/StandInJavaSide.h"

namespace desktop {

using engine::Director;
using engine::FileUtils;

namespace {

// An empty name stays empty, since adding a slash would turn "not given" into the root folder.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

std::string absoluteFolder(const std::string& dir) {
    std::error_code error;
    // Empty means the option was not given, and setUp and shotPath test for that later, so it must
    // not become the working folder.
    if (dir.empty())
        return dir;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    // Tidies the text only, without following links: "/a/./b/../c" becomes "/a/c". If the working
    // folder cannot be found, the name is returned as it came.
    return error ? dir : absolute.lexically_normal().string();
}

// Listing it proves more than its permission bits: the game reads every file by name inside it.
bool isReadableFolder(const std::string& dir) {
    // Read permission is for listing the names, execute permission for reaching the files behind
    // them.
    if (::access(dir.c_str(), R_OK | X_OK) != 0)
        return false;
    DIR* listing = ::opendir(dir.c_str());
    if (!listing)
        return false;
    ::closedir(listing);
    return true;
}

}  // namespace

DesktopHost::DesktopHost(RunnerOptions options, Sound sound, Time time)
    : options_(std::move(options)), sound_(sound), time_(time) {}

DesktopHost::~DesktopHost() {
    Director::getInstance()->reset();
    application_.reset();
    engine::Label::setFontMeasurer(nullptr);
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    Director::getInstance()->setCaptureBackend(nullptr);
    capture_.reset();
    PlayStateReport::setPlayStateWriter(nullptr);
    clock_.reset();
}

std::string DesktopHost::settingsFile(const std::string& dataDir) {
    // A settings file in the data folder wins. The fallback path is returned without a check that
    // it exists.
    const std::string packaged = withSlash(dataDir) + SETTINGS_FILE_NAME;
    return FileUtils::getInstance()->isFileExist(packaged) ? packaged : ESCAPE_SETTINGS_FILE;
}

bool DesktopHost::setUp(std::string& error) {
    if (time_ == Time::Simulated && !clock_) {
        // On a whole second, so that the seconds a script's steps fall in are the same on every run.
        const int64_t start = options_.startTime ? *options_.startTime : engine::Clock::now();
        clock_ = std::make_unique<SimulatedClock>(start * 1000);
    }
    auto* files = FileUtils::getInstance();
    // The engine resolves relative names through its search paths, not the working folder.
    for (std::string* dir : {&options_.dataDir, &options_.writableDir, &options_.shotsDir})
        *dir = absoluteFolder(*dir);
    if (!files->isDirectoryExist(options_.dataDir)) {
        error = "no data folder at " + options_.dataDir;
        return false;
    }
    if (!isReadableFolder(options_.dataDir)) {
        error = "cannot read the data folder " + options_.dataDir;
        return false;
    }
    // The settings and the Java side come first: the game reads them from its first call on.
    engine::Settings::getInstance()->loadFromFile(settingsFile(options_.dataDir));
    if (!StandInJavaSide::start(options_.languageTag, error))
        return false;
    if (options_.writableDir.empty())
        options_.writableDir = RunnerOptions::defaultWritableDir();
    if (!files->createDirectory(options_.writableDir)) {
        error = "cannot make the writable folder " + options_.writableDir;
        return false;
    }
    files->setSearchPaths({withSlash(options_.dataDir)});
    files->setWritablePath(withSlash(options_.writableDir));

    auto* device = engine::Device::getInstance();
    device->setLanguageTag(options_.languageTag);
    device->setDPI(options_.dpi);

    engine::SdlImageDecoder::install();
    fonts_ = std::make_shared<engine::FontLibrary>();
    engine::Label::setFontMeasurer(std::make_shared<engine::TtfFontMeasurer>(fonts_));
    engine::AudioEngine::getInstance()->setBackend(sound_ == Sound::Device
                                                       ? engine::SdlMixerAudioBackend::createOrFallback()
                                                       : std::make_shared<engine::RecordingAudioBackend>());

    // The drawing view exists before the game launches, as on a phone: a delegate that asks for
    // it finds the window's size in it.
    auto* director = Director::getInstance();
    const auto width = static_cast<float>(options_.width);
    const auto height = static_cast<float>(options_.height);
    if (auto* view = engine::DrawingView::create("Escape", engine::Rect(0, 0, width, height))) {
        view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
    }
    director->setWinSize(engine::Size(width, height));
    director->setAnimationInterval(FRAME);
    capture_ = std::make_shared<engine::RendererCaptureBackend>(fonts_);
    director->setCaptureBackend(capture_);
    PlayStateJson::install();
    return true;
}

bool DesktopHost::start(std::string& error) {
    // A null delegate is a valid answer, not an error: it selects the demo scene, and the
    // background calls check for it too.
    application_ = createGameDelegate();
    if (application_) {
        application_->initContextAttributes();
        if (!application_->applicationDidFinishLaunching()) {
            error = "the game did not launch";
            return false;
        }
    } else {
        auto* demo = DemoScene::create();
        if (!demo) {
            error = "the demo scene could not be built";
            return false;
        }
        Director::getInstance()->runWithScene(demo);
    }
    // Runs one frame before returning, so the caller's first touch or screenshot does not come
    // ahead of the first frame. A failed launch returns before this.
    frame(FRAME);
    return true;
}

engine::Size DesktopHost::getWinSize() const {
    return Director::getInstance()->getWinSize();
}

void DesktopHost::frame(float seconds) {
    if (clock_)
        clock_->advance(seconds);
    Director::getInstance()->mainLoop(seconds);
}

void DesktopHost::touch(engine::TouchPhase phase, const engine::Vec2& point) {
    // The mouse is one finger: a new touch id for every press, as a phone gives.
    if (phase == engine::TouchPhase::BEGAN)
        ++touchID_;
    // Moves and ends carry the id of the latest press, which ties them to it, so a caller must
    // send BEGAN first.
    Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, touchID_, point);
}

// Press and release go out with no frame between them; the frame afterwards lets whatever they
// started take its first step.
void DesktopHost::tap(const engine::Vec2& point) {
    touch(engine::TouchPhase::BEGAN, point);
    touch(engine::TouchPhase::ENDED, point);
    frame(FRAME);
}

void DesktopHost::drag(const engine::Vec2& from, const engine::Vec2& to) {
    constexpr int kSteps = 4;
    touch(engine::TouchPhase::BEGAN, from);
    for (int step = 1; step <= kSteps; ++step) {
        frame(FRAME);
        // From x 0 to 100 the moves land on 25, 50, 75 and 100, one after each frame, so code that
        // follows the finger sees a gradual drag. The cast keeps the division from rounding down
        // to 0.
        touch(engine::TouchPhase::MOVED, from + (to - from) * (static_cast<float>(step) / kSteps));
    }
    // The last move already reached this point, so lifting the finger adds no jump.
    touch(engine::TouchPhase::ENDED, to);
    frame(FRAME);
}

void DesktopHost::enterBackground() {
    // A repeated call does nothing, so the delegate gets one background call for each foreground
    // call.
    if (inBackground_)
        return;
    inBackground_ = true;
    if (application_) {
        application_->applicationDidEnterBackground();
        // The delegate is left to stop the animation and sound itself; the lines below serve only
        // the demo scene.
        return;
    }
    // What a game's delegate does on its way to the background.
    Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    engine::AudioEngine::getInstance()->pauseAllEffects();
}

void DesktopHost::enterForeground() {
    // Without a matching enterBackground there is nothing to resume.
    if (!inBackground_)
        return;
    inBackground_ = false;
    if (application_) {
        application_->applicationWillEnterForeground();
        return;
    }
    Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    engine::AudioEngine::getInstance()->resumeAllEffects();
}

void DesktopHost::quit() {
    enterBackground();
}

bool DesktopHost::apply(const InputAction& action) {
    switch (action.kind) {
        case InputAction::Kind::Touch:
            touch(action.phase, action.point);
            break;
        case InputAction::Kind::Background:
            enterBackground();
            break;
        case InputAction::Kind::Foreground:
            enterForeground();
            break;
        case InputAction::Kind::Screenshot:
            writeScreenshot(shotPath(timestampedShotName()));
            break;
        case InputAction::Kind::Quit:
            quit();
            return false;
    }
    return true;
}

std::string DesktopHost::timestampedShotName() {
    const std::tm date = engine::Clock::localDate(engine::Clock::now());
    char name[64];
    std::strftime(name, sizeof(name), "screenshot-%Y%m%d-%H%M%S.png", &date);
    return name;
}

std::string DesktopHost::shotPath(const std::string& name) const {
    // With the shots folder "/tmp/shots", "a.png" becomes "/tmp/shots/a.png", while "/b.png" is
    // used as it stands.
    if (!name.empty() && name.front() == '/')
        return name;
    const std::string folder = options_.shotsDir.empty() ? FileUtils::getInstance()->getWritablePath()
                                                         : withSlash(options_.shotsDir);
    return folder + name;
}

bool DesktopHost::writeScreenshot(const std::string& path) {
    if (!capture_ || !capture_->capture(getWinSize(), path)) {
        engine::log("desktop: could not write the screenshot %s", path.c_str());
        return false;
    }
    engine::log("desktop: screenshot %s", path.c_str());
    return true;
}

}  // namespace desktop
