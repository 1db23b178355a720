#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdConstants.h"
#include "AdfurikunNativeManager.h"
#include "BridgeFixture.h"
#include "InterstitialBridge.h"
#include "adkit/ADFMovieNative.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "tests/support/LogCapture.h"

using Adfurikun::ADFMovieNative;
using bridges_test::BridgeTest;
using bridges_test::drainJavaCalls;
using bridges_test::expectJavaCalls;
using bridges_test::JavaCallCase;
using bridges_test::setJavaAnswer;
using bridges_test::useEmptyJavaPackage;
using Calls = bridges_test::JavaCalls;

namespace {

// Serves both as the setting the manager reads and as the id expected in the kit's requests, so
// the two cannot drift apart.
constexpr const char* kAppId = "0123456789abcdef01234567";

class AdsTest : public BridgeTest {
protected:
    // The base SetUp clears the settings, so the unit ids must be stored after it. The two panel
    // units get different values, so that a wrong key shows up as the wrong text.
    void SetUp() override {
        BridgeTest::SetUp();
        engine::Settings* settings = engine::Settings::getInstance();
        settings->set(AdConstants::kFirstPanelUnitKey, "panel-first");
        settings->set(AdConstants::kSecondPanelUnitKey, "panel-second");
        settings->set(AdConstants::kNativeMovieAppIdKey, kAppId);
        ADFMovieNative::resetForTesting();
    }
    // The language tag and the kit's delegate would otherwise carry over into the next test of the
    // same process.
    void TearDown() override {
        engine::Device::getInstance()->reset();
        ADFMovieNative::resetForTesting();
        BridgeTest::TearDown();
    }
};

}  // namespace

// The slot name must match exactly: upper case or a trailing space finds no unit. Known places
// without a panel, such as temple_shoesbox, give the same empty string as an unknown name.
TEST_F(AdsTest, PanelSlotsMapToTheirUnitSettings) {
    struct Case {
        const char* slot;
        std::string expected;
    };
    const Case cases[] = {
        {"temple_toilet", "panel-first"},
        {"temple_jizo", "panel-second"},
        {"temple_shoesbox", ""},
        {"halloween_pumpkin", "panel-first"},
        {"halloween_pumpkinup", "panel-second"},
        {"halloween_game", ""},
        {"halloween_gameup", ""},
        {"kidsroom_bed", "panel-first"},
        {"kidsroom_bedup", "panel-second"},
        {"kidsroom_blue", ""},
        {"kidsroom_blueup", ""},
        {"tokyo_shelf", "panel-first"},
        {"tokyo_shelfup", "panel-second"},
        {"tokyo_drawer", ""},
        {"tokyo_pc", ""},
        {"guesthouse_shelf", "panel-first"},
        {"guesthouse_shelfup", "panel-second"},
        {"guesthouse_drawer", ""},
        {"tindlewick_tree", "panel-first"},
        {"tindlewick_wood", "panel-second"},
        {"christmas_tree", ""},
        {"", ""},
        {"TEMPLE_TOILET", ""},
        {"temple_toilet ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdConstants::getPanelID(c.slot), c.expected) << "slot \"" << c.slot << "\"";
    // A null slot is accepted and answers like an unknown one.
    EXPECT_EQ(AdConstants::getPanelID(nullptr), "");
}

TEST_F(AdsTest, InterstitialCallsAndReadiness) {
    const JavaCallCase cases[] = {
        {"loadingIS",
         [] { InterstitialBridge::loadingIS("ca-app-pub-1/2"); },
         {"loadingInterstitial|ca-app-pub-1/2"}},
        {"showIS", [] { InterstitialBridge::showIS("ca-app-pub-1/2"); }, {"showIS|ca-app-pub-1/2"}},
        {"isReady", [] { InterstitialBridge::isReady("u"); }, {"isReady|u"}},
    };
    for (const JavaCallCase& c : cases)
        expectJavaCalls(c);

    // The capture starts after the table, whose isReady row also asks for readiness, so the counts
    // below cover just the two calls that follow. The digit at the end of each message is the
    // answer, 0 for false and 1 for true.
    testing_support::LogCapture log;
    setJavaAnswer("isReady", "false");
    EXPECT_FALSE(InterstitialBridge::isReady("u"));
    setJavaAnswer("isReady", "true");
    EXPECT_TRUE(InterstitialBridge::isReady("u"));
    EXPECT_EQ(log.count("インターステイシャルの準備状況0"), 1);
    EXPECT_EQ(log.count("インターステイシャルの準備状況1"), 1);

    // Missing Java methods must be tolerated here: an engine assertion would arrive as an
    // exception and fail the test, and readiness falls back to false.
    useEmptyJavaPackage();
    InterstitialBridge::loadingIS("u");
    InterstitialBridge::showIS("u");
    EXPECT_FALSE(InterstitialBridge::isReady("u"));
}

TEST_F(AdsTest, ConfigureLoadsOnceAndSetsTheDelegateOnce) {
    AdfurikunNativeManager* manager = AdfurikunNativeManager::getInstance();
    EXPECT_EQ(manager, AdfurikunNativeManager::manager);
    EXPECT_EQ(AdfurikunNativeManager::getInstance(), manager);
    testing_support::LogCapture log;
    manager->configureNativeAd();
    manager->configureNativeAd();
    manager->loadingNativeAd();
    const std::string app = kAppId;
    // The first configure gives initialize, getDelegate and setDelegate. The second initializes
    // again but finds the delegate in place and so skips setDelegate. The last entry is the single
    // load, which comes from loadingNativeAd and not from configuring.
    EXPECT_EQ(ADFMovieNative::drainRequests(),
              (std::vector<std::string>{"initializeWithAppID|" + app + "|1|0|0|0|0", "getDelegate|" + app,
                                        "setDelegate|" + app, "initializeWithAppID|" + app + "|1|0|0|0|0",
                                        "getDelegate|" + app, "load|" + app}));
    EXPECT_EQ(log.count("ネイティブ広告のデリゲートをセット"), 1);
    EXPECT_EQ(log.count("ネイティブ広告のローディングを開始します。"), 1);
    // The kit must hold the manager itself as its delegate, since the callbacks fired below are
    // delivered through it.
    EXPECT_EQ(ADFMovieNative::getDelegate(kAppId), manager);

    // The kit's callbacks only log.
    ADFMovieNative::drainRequests();
    ADFMovieNative::fireLoadFinish(kAppId);
    ADFMovieNative::fireLoadError(kAppId, 3);
    ADFMovieNative::firePlayStart(kAppId);
    ADFMovieNative::firePlayFinish(kAppId, true);
    ADFMovieNative::firePlayFail(kAppId, 4);
    EXPECT_TRUE(log.contains(std::string("ネイティブ広告のローディングに成功しました。") + kAppId));
    EXPECT_TRUE(log.contains(std::string("ネイティブ広告のローディングに失敗しました。") + kAppId +
                             "エラーコードは3"));
    // Two empty records show that no callback, not even a failed load or a failed play, starts
    // another request or calls Java.
    EXPECT_EQ(ADFMovieNative::drainRequests(), std::vector<std::string>{});
    EXPECT_EQ(drainJavaCalls(), Calls{});
}

// The panel is chosen when the device language is Japanese and the panel id is neither null nor
// empty; otherwise the movie is shown. Each row checks both records, so showing both kinds of ad
// at once would fail as well.
TEST_F(AdsTest, ShowNativeAdChoosesThePanelOnlyForAJapaneseDeviceWithAPanelUnit) {
    const std::string app = kAppId;
    // The kit takes whole numbers and the fractions are cut off, not rounded: 10.7 becomes 10 and
    // 300.9 becomes 300. The panel's Java call in the first row keeps its decimals.
    const std::vector<std::string> movie = {"setFrame|" + app + "|10|20|300|250", "showVideo|" + app,
                                            "playVideo|" + app};
    struct Case {
        const char* name;
        const char* language;
        const char* panelId;
        Calls java;
        std::vector<std::string> kit;
    };
    const Case cases[] = {
        {"Japanese with a panel",
         "ja-JP",
         "panel-first",
         {"createNativeAd|panel-first|10.7|20.2|300.9|250.5", "showPanelAd|panel-first"},
         {}},
        {"Japanese without a panel", "ja-JP", "", {}, movie},
        {"Japanese with a null panel", "ja-JP", nullptr, {}, movie},
        {"English with a panel", "en-US", "panel-first", {}, movie},
        {"Chinese with a panel", "zh-Hans-CN", "panel-first", {}, movie},
    };
    for (const Case& c : cases) {
        // The tag is set for each row because the device keeps the one from the row before.
        engine::Device::getInstance()->setLanguageTag(c.language);
        AdfurikunNativeManager::getInstance()->showNativeAd(c.panelId, engine::Vec2(10.7f, 20.2f),
                                                            engine::Size(300.9f, 250.5f));
        EXPECT_EQ(drainJavaCalls(), c.java) << c.name;
        EXPECT_EQ(ADFMovieNative::drainRequests(), c.kit) << c.name;
    }
}

TEST_F(AdsTest, HideNativeAdHidesThePanelsFirstThenTheMovie) {
    AdfurikunNativeManager::getInstance()->hideNativeAd();
    EXPECT_EQ(drainJavaCalls(), Calls{"hideAllPanelAd"});
    // Nothing was shown beforehand, so hiding asks both sides without first checking which ad is
    // visible.
    EXPECT_EQ(ADFMovieNative::drainRequests(), std::vector<std::string>{std::string("hideVideo|") + kAppId});

    // With no Java side the panels' hiding stops the process before the movie is asked.
    useEmptyJavaPackage();
    // The assertion is thrown out of hideNativeAd, so the request to hide the movie, which comes
    // after the panels, is not reached.
    EXPECT_FALSE(bridges_test::assertionText("hideNativeAd", [] {
                     AdfurikunNativeManager::getInstance()->hideNativeAd();
                 }).empty());
    EXPECT_EQ(ADFMovieNative::drainRequests(), std::vector<std::string>{}) << "the movie is hidden second";
}
