#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "Classes/DataManager.h"
#include "Classes/Utils/JavaPackage.h"
#include "Classes/Utils/NativeBridge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DrawingView.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "platform/desktop/DemoScene.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/PlayStateReport.h"
#include "platform/desktop/RunnerScript.h"
#include "platform/desktop/ScriptRunner.h"
#include "tests/support/UniqueFolder.h"

namespace {

using desktop::DesktopHost;

// The state line's play state before the game has changed any of it.
constexpr const char* kFreshPlayState =
    "\"nowBack\": 1, \"items\": [], \"selectedItemID\": 0, \"showingItemID\": 0, \"flags\": [], "
    "\"temporaryFlags\": {}, \"otherFlags\": {}, \"passcode\": \"\", \"minigameCount\": 0, "
    "\"recordTime\": 0, \"recordHint\": 0";

class RunnerTest : public ::testing::Test {
protected:
    // The writable and shots folders are only named here, not created. The size of 360 by 640
    // comes back in the first test as frame size, window size and picture size, so those checks
    // must change with it.
    desktop::RunnerOptions options() const {
        desktop::RunnerOptions made;
        made.dataDir = ESCAPE_ENGINE_DEMO_DIR;
        made.writableDir = (folder_ / "writable").string();
        made.shotsDir = (folder_ / "shots").string();
        made.width = 360;
        made.height = 640;
        return made;
    }

    // Each call overwrites the same script.txt, so a path from an earlier call then leads to the
    // newer text; run the program before writing the next script.
    std::string writeScript(const std::string& text) const {
        const std::string path = (folder_ / "script.txt").string();
        std::ofstream(path) << text;
        return path;
    }

    struct Outcome {
        int exitCode;
        std::string output;
    };
    // Runs the real program, both output streams together; `environment` comes before it
    // ("NAME=VALUE ...").
    Outcome runProgram(const std::string& arguments, const std::string& environment = "") const {
        const std::string command = environment + " " + ESCAPE_RUNNER_PATH + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        std::array<char, 512> buffer{};
        while (pipe && fgets(buffer.data(), buffer.size(), pipe))
            output += buffer.data();
        const int status = pipe ? pclose(pipe) : -1;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    testing_support::UniqueFolder folder_{"escape-runner"};
};

TEST_F(RunnerTest, EveryCommandDrivesTheDemoScene) {
    DesktopHost host(options(), DesktopHost::Sound::Recorded, DesktopHost::Time::Simulated);
    std::string error;
    ASSERT_TRUE(host.setUp(error)) << error;
    ASSERT_TRUE(host.start(error)) << error;
    auto* demo = dynamic_cast<desktop::DemoScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(demo, nullptr);
    // A game's delegate finds a drawing view of the window's size, as on a phone.
    ASSERT_NE(engine::Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView()->getFrameSize(), engine::Size(360, 640));
    EXPECT_EQ(engine::Director::getInstance()->getWinSize(), engine::Size(360, 640));

    const auto script = desktop::RunnerScript::parse(
        "wait 0.25\n"
        "state\n"
        "tapnode button\n"
        "tapnode door\n"
        "tapf 0.5 0.42\n"
        "tap 10 630\n"
        "drag 20 20 200 20\n"
        "background\n");
    ASSERT_TRUE(script.ok) << script.error;
    std::ostringstream out;
    std::ostringstream errors;
    const uint64_t framesBefore = engine::Director::getInstance()->getTotalFrames();
    ASSERT_EQ(desktop::ScriptRunner(host).run(script.commands, out, errors), 0) << errors.str();
    EXPECT_EQ(out.str(), std::string("{\"scenes\": [\"DemoScene\"], ") + kFreshPlayState + "}\n");
    EXPECT_EQ(demo->getButtonTaps(), 1);
    auto* sounds =
        dynamic_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::getInstance()->getBackend().get());
    ASSERT_NE(sounds, nullptr) << "the runner plays nothing aloud";
    EXPECT_EQ(sounds->playedEffects(), std::vector<std::string>{desktop::DemoScene::CLICK_SOUND});
    EXPECT_EQ(demo->getDoorTaps(), 2) << "tapnode and tapf both hit the door";
    // 15 frames of waiting, 4 taps of one frame, a drag of five.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames() - framesBefore, 15u + 4u + 5u);
    EXPECT_TRUE(host.isInBackground());
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());

    const auto rest =
        desktop::RunnerScript::parse("foreground\nwait 0.1\nshot room.png\nquit\ntapnode nothing\n");
    ASSERT_TRUE(rest.ok);
    ASSERT_EQ(desktop::ScriptRunner(host).run(rest.commands, out, errors), 0)
        << "quit ends before the last line";
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    const std::string shot = (folder_ / "shots" / "room.png").string();
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << shot;
    EXPECT_EQ(picture->w, 360);
    EXPECT_EQ(picture->h, 640);
    SDL_FreeSurface(picture);
}

TEST_F(RunnerTest, ATapOnANodeThatIsNotShownFailsWithItsLine) {
    DesktopHost host(options(), DesktopHost::Sound::Recorded, DesktopHost::Time::Simulated);
    std::string error;
    ASSERT_TRUE(host.setUp(error) && host.start(error)) << error;
    engine::Director::getInstance()->getRunningScene()->getChildByName("door")->setVisible(false);
    const auto script = desktop::RunnerScript::parse("wait 0\n\ntapnode door\nstate\n");
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(desktop::ScriptRunner(host).run(script.commands, out, errors), 1);
    EXPECT_NE(errors.str().find("line 3"), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("door"), std::string::npos) << errors.str();
    EXPECT_TRUE(out.str().empty()) << "nothing after the failing line runs";
}

TEST_F(RunnerTest, TheProgramRunsAScriptAndFailsOnABadLineWithItsNumber) {
    const std::string folders = "--writable " + (folder_ / "w").string() + " --shots " +
                                (folder_ / "s").string() + " --size 180x320 --script ";
    const std::string base = std::string("--data ") + ESCAPE_ENGINE_DEMO_DIR + " " + folders;
    struct Case {
        const char* name;
        const char* script;
        int exitCode;
        const char* expected;
    };
    const Case cases[] = {
        {"a good script", "wait 0.1\nstate\nshot a.png\nquit\n", 0,
         "{\"scenes\": [\"DemoScene\"], \"nowBack\": 1, "},
        {"an unknown line", "wait 0.1\n# fine\nhop 3\nstate\n", 1, "line 3"},
        {"a tapnode that finds nothing", "state\ntapnode ghost\n", 1, "line 2"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runProgram(base + writeScript(c.script));
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << c.name << "\n" << outcome.output;
    }
    EXPECT_TRUE(std::filesystem::exists(folder_ / "s" / "a.png"));
    const Outcome withJava = runProgram(base + writeScript("state\n"));
    EXPECT_NE(withJava.output.find("desktop: the stand-in Java side is running"), std::string::npos)
        << withJava.output;

    const Outcome missing = runProgram(base + (folder_ / "none.txt").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos) << missing.output;
    const Outcome folder = runProgram(base + folder_.path());
    EXPECT_EQ(folder.exitCode, 1) << "a folder is no script";
    EXPECT_NE(folder.output.find("is a folder"), std::string::npos) << folder.output;
    const Outcome wait = runProgram(base + writeScript("wait 1e10\n"));
    EXPECT_EQ(wait.exitCode, 1);
    EXPECT_NE(wait.output.find("line 1: a wait is at most a day"), std::string::npos) << wait.output;

    // Folders named from the working folder, as a shell user gives them.
    const std::string relativeData =
        std::filesystem::relative(ESCAPE_ENGINE_DEMO_DIR, std::filesystem::current_path()).string();
    // Guards the test itself: with an absolute path the next run would not try a relative folder
    // at all. popen starts the program in this process's working folder, so the path means the
    // same to both.
    ASSERT_NE(relativeData.front(), '/') << relativeData;
    const Outcome relative = runProgram("--data " + relativeData + " " + folders + writeScript("state\n"));
    EXPECT_EQ(relative.exitCode, 0) << relative.output;
    EXPECT_NE(relative.output.find("{\"scenes\": [\"DemoScene\"]"), std::string::npos) << relative.output;
    const Outcome usage = runProgram("--size 10");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.output.find("usage:"), std::string::npos) << usage.output;
}

// Without a Java side the game's bridges would take their missing-method roads, one of which
// (the cloud bridge's set-up) stops the process by design: the runner says so and stops first.
TEST_F(RunnerTest, WithoutAJavaVMTheRunnerSaysSoAndStops) {
    // The demo title, the runner's default: a game, whose launch reaches the bridges.
    const std::string arguments =
        "--writable " + (folder_ / "w").string() + " --script " + writeScript("wait 10\nstate\n");
    const Outcome withJava = runProgram(arguments);
    ASSERT_EQ(withJava.exitCode, 0) << withJava.output;
    // An option the Java VM does not know keeps it from starting.
    const Outcome outcome = runProgram(arguments, "JAVA_TOOL_OPTIONS=-XX:+EscapeNoSuchOption");
    EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
    EXPECT_NE(outcome.output.find("escape-runner: no Java side: the Java VM for the stand-ins"),
              std::string::npos)
        << outcome.output;
    EXPECT_EQ(outcome.output.find("{\"scenes\""), std::string::npos) << "no line of the script ran\n"
                                                                     << outcome.output;
}

// The runner's clock moves with the frames it steps, from a whole second: a script shows the same
// play state and the same pictures on every run, the clear scene's play time among them.
TEST_F(RunnerTest, TheDemoPlaythroughIsTheSameOnEveryRun) {
    std::vector<std::string> firstStates;
    std::map<std::string, std::string> firstShots;
    for (int run = 0; run < 3; ++run) {
        const std::string name = "run" + std::to_string(run);
        const Outcome outcome = runProgram("--writable " + (folder_ / (name + "-w")).string() + " --shots " +
                                           (folder_ / (name + "-s")).string() + " --size 360x640 --script " +
                                           ESCAPE_DEMO_PLAYTHROUGH);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
        std::vector<std::string> states;
        std::istringstream lines(outcome.output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("{\"scenes\"", 0) == 0)
                states.push_back(line);
        }
        std::map<std::string, std::string> shots;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / (name + "-s"))) {
            std::ifstream file(entry.path(), std::ios::binary);
            shots[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(file), {});
        }
        if (run == 0) {
            ASSERT_FALSE(states.empty());
            ASSERT_FALSE(shots.empty());
            firstStates = states;
            firstShots = shots;
            continue;
        }
        EXPECT_EQ(states, firstStates) << "run " << run + 1;
        ASSERT_EQ(shots.size(), firstShots.size()) << "run " << run + 1;
        for (const auto& [file, bytes] : shots)
            EXPECT_TRUE(bytes == firstShots[file]) << file << " differs in run " << run + 1;
    }
}

TEST_F(RunnerTest, AMissingDataFolderIsRefused) {
    auto bad = options();
    bad.dataDir = (folder_ / "no-data").string();
    DesktopHost host(bad, DesktopHost::Sound::Recorded, DesktopHost::Time::Simulated);
    std::string error;
    EXPECT_FALSE(host.setUp(error));
    EXPECT_NE(error.find("no-data"), std::string::npos);
}

// A data folder that is there but cannot be read is reported at start, not as missing pictures
// later. Permissions do not bind root, so as root the check runs as "nobody".
TEST_F(RunnerTest, AnUnreadableDataFolderIsRefusedAtStart) {
    const std::filesystem::path data = folder_ / "locked";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.plist") << "<plist><dict/></plist>";
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
    std::filesystem::permissions(data, std::filesystem::perms::none);
    auto locked = options();
    locked.dataDir = data.string();

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        DesktopHost host(locked, DesktopHost::Sound::Recorded, DesktopHost::Time::Simulated);
        std::string error;
        const bool setUp = host.setUp(error);
        const ssize_t written = ::write(pipeEnds[1], error.data(), error.size());
        ::_exit(setUp ? 1 : written >= 0 ? 0 : 2);
    }
    ::close(pipeEnds[1]);
    std::string error;
    std::array<char, 256> buffer{};
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
        error.append(buffer.data(), static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the set-up went on: " << error;
    EXPECT_EQ(error, "cannot read the data folder " + data.string());
}

// Directory order is unspecified, so the paths are sorted to make two listings comparable. Folders
// are listed as well as files, and a folder that does not exist throws.
std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(RunnerTest, TheStateLineReportsThePlayState) {
    DesktopHost host(options(), DesktopHost::Sound::Recorded, DesktopHost::Time::Simulated);
    std::string error;
    ASSERT_TRUE(host.setUp(error) && host.start(error)) << error;
    DataManager* state = DataManager::sharedManager();
    const auto script = desktop::RunnerScript::parse("state\n");
    ASSERT_TRUE(script.ok) << script.error;

    // Asking is only reading: no save file appears.
    const std::vector<std::string> before = filesBelow(folder_ / "writable");
    std::ostringstream fresh;
    std::ostringstream errors;
    ASSERT_EQ(desktop::ScriptRunner(host).run(script.commands, fresh, errors), 0) << errors.str();
    EXPECT_EQ(fresh.str(), std::string("{\"scenes\": [\"DemoScene\"], ") + kFreshPlayState + "}\n");
    EXPECT_EQ(filesBelow(folder_ / "writable"), before);

    state->setNowBack(7, ReplaceTypeReload);
    state->addNewItem(12);
    state->addNewItem(3);
    state->setSelectedItemID(12);
    state->setShowingItemID(3);
    // Ascending by number, not by the text of the keys.
    state->setEnableFlag(10);
    state->setEnableFlag(2);
    state->setTemporaryFlag("dial", -2);
    state->setOtherFlag("StartGame", 1);
    state->appendPasscode("31");
    state->appendPasscode("4\"");
    state->foundMystery();
    state->foundMystery();
    int64_t now = 1'000;
    engine::Clock::setOverride([&now] { return now; });
    state->record(RecordTypeStart);
    now += 42;
    state->record(RecordTypeStop);
    engine::Clock::setOverride(nullptr);
    state->record(RecordTypeHint);

    std::ostringstream changed;
    ASSERT_EQ(desktop::ScriptRunner(host).run(script.commands, changed, errors), 0) << errors.str();
    state->resetAllData(false);
    EXPECT_EQ(changed.str(),
              "{\"scenes\": [\"DemoScene\"], \"nowBack\": 7, \"items\": [12, 3], \"selectedItemID\": 12, "
              "\"showingItemID\": 3, \"flags\": [2, 10], \"temporaryFlags\": {\"dial\": -2}, "
              "\"otherFlags\": {\"StartGame\": 1}, \"passcode\": \"314\\\"\", \"minigameCount\": 2, "
              "\"recordTime\": 42, \"recordHint\": 1}\n");
}

TEST_F(RunnerTest, TheHostStartsWithTheStandInJavaSideAndTheSettings) {
    DesktopHost host(options(), DesktopHost::Sound::Recorded, DesktopHost::Time::Simulated);
    std::string error;
    ASSERT_TRUE(host.setUp(error)) << error;
    ASSERT_NE(engine::JniHelper::getJavaVM(), nullptr);
    // The project's settings file: the demo data carries none of its own.
    EXPECT_EQ(engine::Settings::getInstance()->getString("LineLinkFormat"), "line://msg/%s/%s");

    // A bridge call reaches the stand-in, which records it and answers as the phone it plays.
    const std::string recorder = JavaPackage::classPath("Recorder");
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(recorder, "reset", "()V"));
    NativeBridge::openUrl("https://example.com/page");
    EXPECT_EQ(NativeBridge::getOSVersion(), "33");
    const auto calls =
        engine::JniHelper::callStaticStringArrayMethod(recorder, "drain", "()[Ljava/lang/String;");
    ASSERT_TRUE(calls.has_value());
    EXPECT_EQ(*calls, (std::vector<std::string>{"openUrl|https://example.com/page", "getOSVersion"}));
    // The phone it plays speaks the language of the command line (fixed when the JVM starts;
    // every host of this program has the same options).
    EXPECT_EQ(engine::JniHelper::callStaticStringMethod("java/lang/System", "getProperty",
                                                        "(Ljava/lang/String;)Ljava/lang/String;",
                                                        std::string("escape.answer.getCurrentLanguage")),
              options().languageTag);
    EXPECT_EQ(NativeBridge::getCurrentLanguage(), options().languageTag);
}

TEST_F(RunnerTest, SettingsInTheDataFolderComeFirst) {
    const std::filesystem::path data = folder_ / "data";
    std::filesystem::create_directories(data);
    // settingsFile looks at the disk on each call: the same folder gives the fallback now and its
    // own file once that is written.
    EXPECT_EQ(DesktopHost::settingsFile(data.string()), ESCAPE_SETTINGS_FILE) << "none in the data folder";
    std::ofstream(data / DesktopHost::SETTINGS_FILE_NAME) << "<plist version=\"1.0\"><dict/></plist>";
    EXPECT_EQ(DesktopHost::settingsFile(data.string()), (data / DesktopHost::SETTINGS_FILE_NAME).string());
}

TEST(PlayStateReport, ThePlayStateJoinsTheSceneStack) {
    // The writer gives bare members without braces, and describe puts them after the scenes with a
    // comma. With no writer the object closes right after the scenes.
    desktop::PlayStateReport::setPlayStateWriter(
        [] { return std::string("\"nowBack\": 3, \"items\": [1, 2]"); });
    EXPECT_EQ(desktop::PlayStateReport::describe(), "{\"scenes\": [], \"nowBack\": 3, \"items\": [1, 2]}");
    desktop::PlayStateReport::setPlayStateWriter(nullptr);
    EXPECT_EQ(desktop::PlayStateReport::describe(), "{\"scenes\": []}");
    EXPECT_EQ(desktop::PlayStateReport::quoted("a\"b\\c\n"), "\"a\\\"b\\\\c\\u000a\"");
}

}  // namespace
