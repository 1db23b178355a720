/*
 * Checks the app-wide helpers in Common together with the stored settings that switch sound off.
 * The fixture installs a recording audio backend, so a test plays something and then reads back
 * the calls with their file, loop, pitch and gain; clearCalls() separates one phase from the next.
 * The device tests set the dpi or window size first and then ask for the derived figure. Shares
 * need a director frame before they are sent, because the screenshot is taken there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common.h"
#include "DataFixture.h"
#include "SettingDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/FrameTime.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;
using Kind = engine::RecordingAudioBackend::CallKind;

namespace {

class CommonTest : public DataTest {
protected:
    SettingDataManager& settings() { return *SettingDataManager::sharedManager(); }
    // Counts the calls of one kind since the last clearCalls(), or since the set-up if there was
    // none.
    std::size_t count(Kind kind) { return audio_->callsOfKind(kind).size(); }
};

}  // namespace

TEST_F(CommonTest, StoredSettingsDefaultsAndPersistence) {
    // Three settings start off and one starts on, so the getter for automatic removal needs true
    // as its default when nothing is stored.
    EXPECT_FALSE(settings().getStopBgm());
    EXPECT_FALSE(settings().getStopSe());
    EXPECT_FALSE(settings().getShowTapImage());
    EXPECT_TRUE(settings().getAutoRemoveCathe());

    // Each value is the opposite of its default. A setter that failed to store its value would
    // show up as the default after the reload.
    settings().setStopBgm(true);
    settings().setStopSe(true);
    settings().setShowTapImage(true);
    settings().setAutoRemoveCathe(false);
    engine::UserDefault::getInstance()->reloadForTesting();
    EXPECT_TRUE(settings().getStopBgm());
    EXPECT_TRUE(settings().getStopSe());
    EXPECT_TRUE(settings().getShowTapImage());
    EXPECT_FALSE(settings().getAutoRemoveCathe());
    // The store is read at every call: a change made behind the manager's back shows at once.
    engine::UserDefault::getInstance()->setBoolForKey("StopSE", false);
    EXPECT_FALSE(settings().getStopSe());
}

TEST_F(CommonTest, EffectsAreGatedByStopSE) {
    Common::playSE("door.mp3");
    Common::playSE("door.mp3", 1.5f, 0.5f);
    Common::playClick();
    const auto effects = audio_->callsOfKind(Kind::PlayEffect);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0].file, "door.mp3");
    EXPECT_FALSE(effects[0].loop);
    // The short overload must send neutral values: pitch 1, pan 0 and gain 1. In the long one the
    // second argument is the pitch and the third the gain.
    EXPECT_EQ(effects[0].pitch, 1.0f);
    EXPECT_EQ(effects[0].pan, 0.0f);
    EXPECT_EQ(effects[0].gain, 1.0f);
    EXPECT_EQ(effects[1].pitch, 1.5f);
    EXPECT_EQ(effects[1].gain, 0.5f);
    EXPECT_EQ(effects[2].file, "click.mp3");

    settings().setStopSe(true);
    audio_->clearCalls();
    Common::playSE("door.mp3");
    Common::playSE("door.mp3", 1.0f, 1.0f);
    Common::playClick();
    // With effects off, a null name must also end without a play call, so it is part of the zero
    // counted next.
    Common::playSE(nullptr);
    EXPECT_EQ(count(Kind::PlayEffect), 0u);
    Common::playBGM("bgm.mp3");
    EXPECT_EQ(audio_->getCurrentMusic(), "bgm.mp3") << "music follows its own setting";
}

TEST_F(CommonTest, MusicIsGatedByStopBGM) {
    Common::playBGM("a.mp3");
    EXPECT_TRUE(Common::isBgmPlaying());
    ASSERT_EQ(count(Kind::PlayMusic), 1u);
    EXPECT_TRUE(audio_->callsOfKind(Kind::PlayMusic)[0].loop);
    Common::playBGM("b.mp3", false);
    EXPECT_FALSE(audio_->callsOfKind(Kind::PlayMusic)[1].loop);
    Common::playBGM("c.mp3", true, 0.6f);
    // The volume is read from the engine and not from a recorded call, which shows that the third
    // argument reached it.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.6f);

    settings().setStopBgm(true);
    audio_->clearCalls();
    // Both overloads have to look at the setting before they do anything else. Setting the volume
    // first would turn the music that is still playing down to 0.2.
    Common::playBGM("d.mp3", true, 0.2f);
    Common::playBGM("d.mp3");
    EXPECT_TRUE(audio_->getCalls().empty()) << "neither plays nor touches the volume";
    EXPECT_EQ(audio_->getCurrentMusic(), "c.mp3") << "music already playing keeps playing";
    // Stopping works although the setting is on; only starting is blocked. The loaded data is
    // kept, as releaseData is false.
    Common::stopBgm();
    ASSERT_EQ(count(Kind::StopMusic), 1u);
    EXPECT_FALSE(audio_->callsOfKind(Kind::StopMusic)[0].releaseData);
    EXPECT_FALSE(Common::isBgmPlaying());
}

TEST_F(CommonTest, AllFreezeStopsTheGame) {
    Common::playBGM("a.mp3");
    Common::allFreeze();
    engine::Director* director = engine::Director::getInstance();
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(audio_->isBackgroundMusicPaused());
    EXPECT_EQ(count(Kind::StopAllEffects), 1u);

    // Undoes the freeze, so that the second half starts with a running director.
    engine::Director::getInstance()->reset();
    audio_->clearCalls();
    Common::stopBgm();
    // Stopping the music is itself recorded, so the list is emptied again and only the calls made
    // by allFreeze() remain.
    audio_->clearCalls();
    Common::allFreeze();
    EXPECT_EQ(count(Kind::PauseMusic), 0u) << "no music, nothing to pause";
}

TEST_F(CommonTest, DensityRoundsHalfUp) {
    struct Case {
        int dpi;
        float density;
    };
    // The density is dpi / 160 rounded to a whole number. 240 gives 1.5 and becomes 2; 400 gives
    // 2.5 and becomes 3, where rounding to the nearest even number would give 2. 79 gives about
    // 0.49 and falls to 0, while 80 gives exactly 0.5 and rises to 1.
    const Case cases[] = {{160, 1}, {240, 2}, {320, 2}, {400, 3}, {420, 3},
                          {480, 3}, {640, 4}, {79, 0},  {80, 1}};
    for (const Case& c : cases) {
        engine::Device::getInstance()->setDPI(c.dpi);
        EXPECT_EQ(Common::getDensity(), c.density) << c.dpi << " dpi";
    }
}

TEST_F(CommonTest, BannerHeightAndDeviceKind) {
    setJavaAnswer("getBannerHeight", "62.5");
    struct Figure {
        int dpi;
        float height;
        const char* line;
    };
    // The density is 1 at 160 dpi, 2 at 320 dpi and 0 at 40 dpi, because 40 / 160 = 0.25 rounds
    // down. The logged banner height follows both the density and the window height, while the
    // returned value stays at 62.5.
    const Figure figures[] = {
        {160, 1136, "デバイスの高さ=1136.000000,広告の高さ=90.000000"},
        {160, 736, "デバイスの高さ=736.000000,広告の高さ=50.000000"},
        {320, 1136, "デバイスの高さ=1136.000000,広告の高さ=100.000000"},
        {40, 1136, "デバイスの高さ=1136.000000,広告の高さ=0.000000"},  // density 0
    };
    for (const Figure& f : figures) {
        // A new capture for each figure keeps a line logged by an earlier round from satisfying
        // this one.
        testing_support::LogCapture capture;
        engine::Device::getInstance()->setDPI(f.dpi);
        engine::Director::getInstance()->setWinSize(engine::Size(640, f.height));
        EXPECT_EQ(Common::returnBannerSizeWithFit(), 62.5f) << "the bridge's answer on every device";
        EXPECT_TRUE(capture.contains(f.line)) << f.line;
    }

    struct Case {
        float height;
        bool tablet;
    };
    // The height has to match a known tablet height exactly. 1136 lies between 1024 and 1536 and
    // is still no tablet, so a simple minimum would be wrong. The width stays at 500 throughout
    // and plays no part.
    const Case cases[] = {{1024, true}, {768, true},     {1536, true},
                          {2048, true}, {767.5f, false}, {1136, false}};
    for (const Case& c : cases) {
        engine::Director::getInstance()->setWinSize(engine::Size(500, c.height));
        EXPECT_EQ(Common::isIPad(), c.tablet) << c.height;
    }
    EXPECT_TRUE(Common::isAndroid());
}

TEST_F(CommonTest, ColoursFromHexText) {
    struct Case {
        const char* text;
        int r, g, b;
    };
    // Each colour part is read from two characters, up to the first one that is no hex digit. "3g"
    // gives 3, "g3" gives 0, and "#36ade" splits into "#3", "6a" and "de". A short text leaves the
    // missing parts at 0: "36a" gives 0x36, 0xa and 0. A leading space is skipped, so " f" is 15,
    // and "-f" gives 0 instead of a negative number.
    const Case cases[] = {
        {"36ade0", 0x36, 0xad, 0xe0}, {"FFFFFF", 255, 255, 255},
        {"ffffff", 255, 255, 255},    {"3g0000", 3, 0, 0},
        {"g30000", 0, 0, 0},          {"#36ade", 0, 0x6a, 0xde},
        {"36a", 0x36, 0xa, 0},        {"", 0, 0, 0},
        {" f1 2x", 0xf, 1, 2},        {"-f0000", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const engine::Color3B colour = Common::getColorFromHex(c.text);
        EXPECT_EQ(colour.r, c.r) << "\"" << c.text << "\" red";
        EXPECT_EQ(colour.g, c.g) << "\"" << c.text << "\" green";
        EXPECT_EQ(colour.b, c.b) << "\"" << c.text << "\" blue";
    }
    // Position 3 is the last character, so a single digit is read. Position 4 is the end of the
    // text and -2 lies before it; both give 0.
    EXPECT_EQ(Common::getNumberFromHex("abcd", 3), 0xd);
    EXPECT_EQ(Common::getNumberFromHex("abcd", 4), 0);
    EXPECT_EQ(Common::getNumberFromHex("abcd", -2), 0);
}

TEST_F(CommonTest, PrefixTest) {
    testing_support::LogCapture capture;
    EXPECT_TRUE(Common::hasPrefix("switch_1", "switch"));
    EXPECT_TRUE(capture.contains("文字列`switch`で始まる文字列です"));
    // An empty prefix matches any text and is logged like the first match, which makes the two
    // lines counted at the end. The two texts that do not match log nothing.
    EXPECT_TRUE(Common::hasPrefix("label", ""));
    EXPECT_FALSE(Common::hasPrefix("my_switch", "switch"));
    EXPECT_FALSE(Common::hasPrefix("sw", "switch"));
    EXPECT_EQ(capture.count("で始まる文字列です"), 2);
}

TEST_F(CommonTest, StoreLinkComesFromSettings) {
    // The link is the stored address, a fixed path and the package name joined together, so the
    // address is stored without a slash at its end.
    engine::Settings::getInstance()->set(Common::kStoreAddressKey, "https://store.example");
    engine::Settings::getInstance()->set(Common::kPackageIdentifierKey, "org.example.room");
    EXPECT_EQ(Common::getReviewUrl(), "https://store.example/store/apps/details?id=org.example.room");
}

TEST_F(CommonTest, EveryShareSendsAFreshScreenshot) {
    const std::string screenshot = writable_ + "screenshot.png";
    Common::shareWithImage("first", ShareTypeTwitter);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(screenshot))
        << "the capture waits for a frame";
    engine::Director::getInstance()->mainLoop(engine::FRAME_LENGTH);
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(screenshot));
    // Something shows the picture, so the cache holds it.
    ASSERT_NE(engine::TextureCache::getInstance()->addImage(screenshot), nullptr);

    Common::shareWithImage("second", ShareTypeLine);
    engine::Director::getInstance()->mainLoop(engine::FRAME_LENGTH);
    // Both screenshots use the same path, and the texture cache finds pictures by path. The second
    // share must drop the cached texture, or the first picture would still be shown for the new
    // file.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(screenshot), nullptr);
    // Reading the shares also empties the list, so both are compared in one go and the check after
    // the tweet sees the tweet alone.
    EXPECT_EQ(sharesSent(), (std::vector<std::string>{"share|com.twitter.android|first|" + screenshot,
                                                      "share|jp.naver.line.android|second|" + screenshot}));
    Common::shareWithImage("general", ShareTypeTweet);
    engine::Director::getInstance()->mainLoop(engine::FRAME_LENGTH);
    EXPECT_EQ(sharesSent(), (std::vector<std::string>{"postTweet|general|" + screenshot}));
}
