#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "ClearScene.h"
#include "GameScene.h"
#include "TitleScene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SdlImageDecoder.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

// A few facts of the screens as drawn: the offscreen renderer at the window's size.
class PixelTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::SdlImageDecoder::install();
        canvas = engine::OffscreenSurface::create(360, 640);
        ASSERT_NE(canvas, nullptr);
        renderer = std::make_unique<engine::SceneRenderer>(canvas->getRenderer(),
                                                           std::make_shared<engine::FontLibrary>());
    }
    engine::Color4B pixelAt(float x, float y) {
        renderer->drawScene(engine::Director::getInstance()->getRunningScene());
        SDL_RenderPresent(canvas->getRenderer());
        return canvas->pixelAt(static_cast<int>(x), static_cast<int>(y));
    }
    static ::testing::AssertionResult near(const engine::Color4B& actual, int r, int g, int b) {
        const auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
        if (close(actual.r, r) && close(actual.g, g) && close(actual.b, b))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ") is not (" << r
               << ", " << g << ", " << b << ")";
    }

    std::unique_ptr<engine::OffscreenSurface> canvas;
    std::unique_ptr<engine::SceneRenderer> renderer;
};

TEST_F(PixelTest, TheRevealedTitleShowsTheRoomTheTitleAndTheButtonsOnWhite) {
    launch();
    ASSERT_TRUE(advanceUntilRunning<TitleScene>(2.0f));
    // Still fading in over the white.
    EXPECT_FALSE(near(pixelAt(5, 0.3f * 640), 40, 120, 200));
    app().advance(4.5f);
    // The room picture (40, 120, 200) spans the width, the title picture (240, 200, 40) the band,
    // and the white layer shows above the picture.
    EXPECT_TRUE(near(pixelAt(5, 0.3f * 640), 40, 120, 200));
    EXPECT_TRUE(near(pixelAt(5, 0.8f * 640), 240, 200, 40));
    EXPECT_TRUE(near(pixelAt(5, 0.95f * 640), 255, 255, 255));
    // START's face: black at 150 of 255 over the room picture.
    EXPECT_TRUE(
        near(pixelAt(180 - 0.15f * 640, 0.4f * 640), 40 * 105 / 255, 120 * 105 / 255, 200 * 105 / 255));
}

TEST_F(PixelTest, TheBannerBandsOfThePlaySceneAreBlack) {
    launch();
    engine::Director::getInstance()->replaceScene(GameScene::createScene());
    app().advance(0.1f);
    ASSERT_NE(running<GameScene>(), nullptr);
    EXPECT_TRUE(near(pixelAt(180, 25), 0, 0, 0));
    EXPECT_TRUE(near(pixelAt(180, 640 - 25), 0, 0, 0));
}

TEST_F(PixelTest, TheClearScenesNextButtonIsOrangeOnWhite) {
    launch();
    engine::Director::getInstance()->replaceScene(ClearScene::createScene());
    app().advance(0.1f);
    ASSERT_NE(running<ClearScene>(), nullptr);
    // Off its label: the face's left end.
    EXPECT_TRUE(near(pixelAt(180 - 0.18f * 360, 0.275f * 640), 255, 127, 0));
    EXPECT_TRUE(near(pixelAt(5, 0.4f * 640), 255, 255, 255));
}

}  // namespace
}  // namespace screens_test
