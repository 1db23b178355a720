// What the desktop player and the headless runner share: the engine set up from the command
// line (data and writable folders, language, density, window size, real fonts and images,
// captures that show the scene, the real clock or the runner's simulated one), the game started
// once, and the ways to drive it: frames, touches, going to the background and back, quitting,
// pictures of the screen and the play state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/FrameTime.h"
#include "engine/base/Types.h"
#include "engine/event/Touch.h"
#include "engine/render/FontLibrary.h"
#include "platform/desktop/InputTranslator.h"
#include "platform/desktop/RunnerOptions.h"

namespace engine {
class Application;
class Node;
class RendererCaptureBackend;
}  // namespace engine

namespace desktop {

class SimulatedClock;

class DesktopHost {
public:
    enum class Sound { Device, Recorded };
    // The player keeps the real clock; the runner's moves with the frames it steps, from
    // `--start-time` or the real time at set-up.
    enum class Time { Real, Simulated };

    DesktopHost(RunnerOptions options, Sound sound, Time time);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Reads the settings file and starts the stand-in Java side, then sets the engine up; false
    // with `error` filled when it cannot (no data folder, no Java VM, a writable folder that
    // cannot be made).
    bool setUp(std::string& error);
    // The game's application delegate when this build has one, else the engine demo scene.
    // False when the game refuses to launch.
    bool start(std::string& error);
    bool isRunningGame() const { return application_ != nullptr; }

    // One frame of `seconds` through the director; the simulated clock moves by as much first.
    void frame(float seconds);
    void touch(engine::TouchPhase phase, const engine::Vec2& point);
    // Down and up at a point, then one frame.
    void tap(const engine::Vec2& point);
    // Down, moves in four frames, up.
    void drag(const engine::Vec2& from, const engine::Vec2& to);
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }
    // The program is about to end: like a phone app that is stopped, the game goes to the
    // background first (its handler stops the play time and saves it).
    void quit();
    // What the window's input asks for; false once it asks to quit (the game then is in the
    // background).
    bool apply(const InputAction& action);

    // Draws the running scene offscreen into a PNG at `path`; false (with a log line) on failure.
    bool writeScreenshot(const std::string& path);
    // A relative name goes into the shots folder (the writable folder when none was given).
    std::string shotPath(const std::string& name) const;
    // "screenshot-YYYYMMDD-HHMMSS.png" of the clock's local time, for a shot the player asks for.
    static std::string timestampedShotName();

    // The settings file: "settings.plist" in the data folder when it holds one, else the
    // project's settings/settings.plist.
    static std::string settingsFile(const std::string& dataDir);
    static constexpr const char* SETTINGS_FILE_NAME = "settings.plist";

    const RunnerOptions& getOptions() const { return options_; }
    engine::Size getWinSize() const;
    const std::shared_ptr<engine::FontLibrary>& getFontLibrary() const { return fonts_; }

    static constexpr float FRAME = engine::FRAME_LENGTH;

private:
    RunnerOptions options_;
    Sound sound_;
    Time time_;
    std::unique_ptr<SimulatedClock> clock_;
    std::shared_ptr<engine::FontLibrary> fonts_;
    // One renderer for every capture of the run, so that its textures are uploaded once.
    std::shared_ptr<engine::RendererCaptureBackend> capture_;
    std::unique_ptr<engine::Application> application_;
    bool inBackground_ = false;
    int touchID_ = 0;
};

}  // namespace desktop
