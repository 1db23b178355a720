/*
 * Runs the app's launch and checks what it leaves behind: the drawing view, the loaded atlases,
 * the ad requests and the logo scene that leads to the title. Atlas files, window size and an
 * existing view are prepared before launch(), since launch() reads them. The tests then look at
 * the director, the frame cache, the log and the recorded Java calls. The last test sends the app
 * to the background and back to check the frame loop and the custom events.
 */
#include <algorithm>

#include "CorporationScene.h"
#include "MoxIndicator.h"
#include "TitleScene.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/DrawingView.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

using engine::Value;
using engine::ValueMap;

// Builds the smallest atlas dictionary the tests need: one 4 x 4 frame under the given name, cut
// from the corner of a texture the game already has. The frame name works as a marker, because
// finding it in the cache proves that the file was loaded.
ValueMap atlasWithFrame(const std::string& frame) {
    ValueMap frameEntry;
    frameEntry["frame"] = Value("{{0,0},{4,4}}");
    frameEntry["sourceSize"] = Value("{4,4}");
    ValueMap frames;
    frames[frame] = Value(frameEntry);
    ValueMap metadata;
    metadata["textureFileName"] = Value("gameAtlas0.png");
    ValueMap root;
    root["frames"] = Value(frames);
    root["metadata"] = Value(metadata);
    return root;
}

TEST_F(ScreenTest, LaunchSetsUpDrawingLoadsTheAtlasesAndAsksForTheAdsAfterTheLogo) {
    // Both files exist under their override names, so a missing marker means that launch skipped
    // the file and not that it was absent. gameAtlas1 must stay unloaded, while atlas7 must be
    // read.
    writeOverride("gameAtlas1.plist", Value(atlasWithFrame("never_loaded.png")));
    writeOverride("sources/atlas7.plist", Value(atlasWithFrame("last_title_atlas.png")));
    launch();

    ASSERT_NE(running<CorporationScene>(), nullptr);
    auto* director = engine::Director::getInstance();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "Mirrowvale");
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(director->getOpenGLView()->getDesignResolutionSize().width, 360);
    EXPECT_FLOAT_EQ(director->getOpenGLView()->getDesignResolutionSize().height, 640);
    EXPECT_EQ(engine::DrawingView::getContextAttributes().stencilBits, 8);
    EXPECT_EQ(engine::DrawingView::getContextAttributes().depthBits, 24);

    auto* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_NE(frames->getSpriteFrameByName("logo.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("last_title_atlas.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("never_loaded.png"), nullptr);
    // The messages announce the loading of the game atlases and of the debug atlases. Counting
    // them catches a second pass, which the frame cache would not show.
    EXPECT_EQ(app().logs().count("ゲームアトラスを読み込みます"), 1);
    EXPECT_EQ(app().logs().count("デバッグアトラスを読み込みます"), 1);

    const std::string top = "ca-app-pub-3940256099942544/6300978111";
    const std::string interstitial = "ca-app-pub-3940256099942544/1033173712";
    // The whole list is compared, so order, repeats and arguments all matter: the banner is asked
    // for twice with a different flag, and the interstitial twice with the same id.
    EXPECT_EQ(javaCalls({"setUpFirebase", "checkConnected", "createAdxBanner", "loadingInterstitial"}),
              (std::vector<std::string>{
                  "setUpFirebase|gs://escape-demo.appspot.com", "checkConnected",
                  "createAdxBanner|" + top + "|false|0", "createAdxBanner|" + top + "|true|0",
                  "loadingInterstitial|" + interstitial, "loadingInterstitial|" + interstitial}));
}

TEST_F(ScreenTest, AnExistingDrawingViewIsKeptAndGetsTheDesignResolution) {
    auto* view = engine::DrawingView::create("Platform", engine::Rect(0, 0, 360, 640));
    engine::Director::getInstance()->setOpenGLView(view);
    launch();
    // The same pointer shows that launch made no view of its own, yet the policy below must still
    // have been set on the existing one.
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::SHOW_ALL);
}

TEST_F(ScreenTest, TheLogoGivesWayToTheTitleOneAndAHalfSecondsAfterItCameIn) {
    launch();
    auto* logo = running<CorporationScene>();
    ASSERT_NE(logo, nullptr);
    // The log line says that the logo scene has finished appearing, so the 1.5 seconds are counted
    // from here.
    EXPECT_TRUE(app().logged("コーポレートシーンの表示が完了しました。"));

    auto* indicator = findIn<MoxIndicator>(logo);
    ASSERT_NE(indicator, nullptr);
    // 40-point picture on a 360-point screen: 8 % of the width is 28.8 points.
    EXPECT_FLOAT_EQ(indicator->getScale(), 360 * 0.08f / 40);
    // The margin uses the unscaled picture size: 0.7 * 40 = 28, which puts the centre at (332,
    // 612). With the scaled 28.8 points it would be about 20.
    EXPECT_FLOAT_EQ(indicator->getPositionX(), 360 - 0.7f * 40);
    EXPECT_FLOAT_EQ(indicator->getPositionY(), 640 - 0.7f * 40);

    // Brackets the change: no title after 1.4 seconds, but one by 1.6.
    app().advance(1.4f);
    EXPECT_EQ(running<TitleScene>(), nullptr);
    EXPECT_TRUE(advanceUntilRunning<TitleScene>(0.2f));
}

TEST_F(ScreenTest, OnAWideScreenTheIndicatorKeepsItsPictureSize) {
    // Must come before launch(), which builds the logo scene for the current window. Eight percent
    // of 640 would be 51.2 points, a scale of 1.28, but the indicator is expected to stay at 1.
    useWindow(engine::Size(640, 360));
    launch();
    auto* indicator = findIn<MoxIndicator>(running<CorporationScene>());
    ASSERT_NE(indicator, nullptr);
    EXPECT_FLOAT_EQ(indicator->getScale(), 1);
}

TEST_F(ScreenTest, BackgroundAndForegroundStopAndStartTheFrameLoopAndAnnounceIt) {
    launch();
    std::vector<std::string> heard;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The lambda copies name, since the loop variable changes, but shares heard, so both listeners
    // write to one list in the order the events arrive.
    for (const char* name : {"didenterforeground", "willenterforeground"})
        dispatcher->addCustomEventListener(name,
                                           [&heard, name](engine::EventCustom*) { heard.push_back(name); });

    // Drops the sounds of the launch itself. The empty list at the end then shows that neither the
    // way out nor the way back touches the audio.
    app().audio().clearCalls();
    AppDelegate* delegate = static_cast<AppDelegate*>(engine::Application::getInstance());
    delegate->applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    delegate->applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(heard, (std::vector<std::string>{"didenterforeground", "willenterforeground"}));
    EXPECT_TRUE(app().audio().getCalls().empty());
}

}  // namespace
}  // namespace screens_test
