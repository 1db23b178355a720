/*
 * Draws small scenes through the real renderer and checks single pixels or areas of the result.
 * Most tests build a scene on a dark blue background, run it, call draw() and compare points with
 * the expected colours. Points are picked just inside and just outside the edge of a shape, so a
 * wrong position, size, rotation or clip shows up. Later tests also advance the app's clock, for
 * particles and fades, before drawing. Pictures are written by the tests themselves, so their
 * pixels are known exactly.
 */
#include <gtest/gtest.h>

#include "engine/render/SceneRenderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "tests/render/RenderFixture.h"

namespace {

using engine::Color4B;
using engine::Color4F;
using engine::Vec2;
using render_testing::near;

// Not black, so that half-transparent drawing leaves a measurable part of the background: half of
// 80 is 40 in the blue channel.
const Color4B kBackground(0, 0, 80, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const char* kLatinFont = engine::FontLibrary::DEFAULT_FALLBACK_FONT;

// A point of the picture and the colour it must show.
struct Spot {
    const char* what;
    int x, y;
    Color4B expected;
};

class SceneRendererTest : public render_testing::RenderFixture {
protected:
    // The array's length is deduced from the argument, so a table can grow without a count to keep
    // in step. A wrong spot is reported by name and the rest are still checked.
    template <std::size_t N>
    void expectSpots(const Spot (&spots)[N], int tolerance) {
        for (const Spot& spot : spots)
            EXPECT_TRUE(near(pixel(spot.x, spot.y), spot.expected, tolerance)) << spot.what;
    }

    engine::Scene* sceneWithBackground() {
        auto* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(kBackground));
        return scene;
    }

    // A 20x10 picture in four quadrants: red top left, green top right, blue bottom left,
    // yellow bottom right.
    std::string quadrants() {
        // The y given here runs down from the top of the file, while pixel() counts up from the
        // bottom. In an unturned sprite red therefore appears at the higher y.
        return writePicture("quadrants.png", 20, 10, [](int x, int y) {
            if (y < 5)
                return x < 10 ? kRed : kGreen;
            return x < 10 ? kBlue : kYellow;
        });
    }

    // White leaves the colour on screen to the tint, the opacity and the background alone.
    std::string whiteSquare() {
        return writePicture("white.png", 10, 10, [](int, int) { return Color4B::WHITE; });
    }

    // Looks at red and green only, because the background has 0 in both but some blue. Faint edges
    // of letters below the limit do not count.
    static bool inked(const Color4B& color) { return color.r > 128 && color.g > 128; }

    // Whether any pixel of the rectangle (world points, x0 <= x < x1, y0 <= y < y1) is ink.
    bool anyInk(int x0, int y0, int x1, int y1) const {
        // Stops at the first ink found. An empty rectangle gives false.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (inked(pixel(x, y)))
                    return true;
            }
        }
        return false;
    }

    // Each line's box holds ink, and nothing is drawn below the last line or left of the label.
    void expectLinesWhereTheLabelSays(engine::Label* label) {
        // The position is taken as the label's bottom left corner. The label must therefore be
        // anchored there, unscaled, and a direct child of an unmoved scene.
        const Vec2 origin = label->getPosition();
        const float lineHeight = label->getLineHeight();
        for (const auto& line : label->getLines()) {
            const int x0 = static_cast<int>(origin.x + line.origin.x);
            const int y0 = static_cast<int>(origin.y + line.origin.y);
            // The 1 makes up for cutting off the fraction of the width: 79.6 becomes 79 + 1 = 80
            // columns.
            EXPECT_TRUE(
                anyInk(x0, y0, x0 + static_cast<int>(line.width) + 1, y0 + static_cast<int>(lineHeight)))
                << "no ink in the box of line \"" << line.text << "\"";
        }
        const int x0 = static_cast<int>(origin.x);
        const int width = static_cast<int>(label->getContentSize().width);
        // For a label at y 120 this covers rows 108 to 118. The row directly below the label is
        // left out.
        EXPECT_FALSE(anyInk(x0, static_cast<int>(origin.y) - 12, x0 + width, static_cast<int>(origin.y) - 1))
            << "ink below the last line";
        // The same idea to the left: for x 10 it covers columns 2 to 8, over the label's full
        // height.
        EXPECT_FALSE(anyInk(x0 - 8, static_cast<int>(origin.y), x0 - 1,
                            static_cast<int>(origin.y + label->getContentSize().height)))
            << "ink left of the label";
    }
};

// Puts the kinds of node in separate parts of one picture, so that state left behind by one, such
// as a clip, would also disturb the others.
TEST_F(SceneRendererTest, OneSceneOfEveryNodeKindShowsEachWhereItBelongs) {
    auto* scene = sceneWithBackground();

    // A rotated and scaled sprite: 20x10 scaled 2, turned a quarter clockwise about its centre.
    auto* turned = engine::Sprite::create(quadrants());
    ASSERT_NE(turned, nullptr);
    turned->setPosition(50, 250);
    turned->setScale(2);
    // The scaled 40x20 picture becomes 20 wide and 40 tall, covering x 40 to 60 and y 230 to 270.
    // The points at x 63 and y 273 are just outside.
    turned->setRotation(90);
    scene->addChild(turned);

    // A tinted, half-faded sprite over the background.
    auto* tinted = engine::Sprite::create(whiteSquare());
    tinted->setPosition(150, 250);
    tinted->setScale(3);
    tinted->setColor(engine::Color3B(255, 0, 0));
    // Red gives 255 * 128 / 255 = 128 and the background keeps 80 * 127 / 255, about 40, of its
    // blue. Hence the expected (128, 0, 40).
    tinted->setOpacity(128);
    scene->addChild(tinted);

    // Wrapped labels, Latin and Japanese.
    auto* latin = engine::Label::createWithTTF("alpha beta gamma delta", kLatinFont, 16, engine::Size(90, 0));
    ASSERT_NE(latin, nullptr);
    // expectLinesWhereTheLabelSays needs this anchor, for the Japanese label as well.
    latin->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    latin->setPosition(10, 120);
    scene->addChild(latin);
    // Five kana of 16 take 80 and fit in 82, a sixth would need 96. Ten kana therefore make two
    // lines.
    auto* japanese =
        engine::Label::createWithTTF("あいうえおかきくけこ", kLatinFont, 16, engine::Size(82, 0));
    ASSERT_NE(japanese, nullptr);
    japanese->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    japanese->setPosition(110, 120);
    scene->addChild(japanese);

    // A clipping node: a green layer seen only through a square stencil.
    auto* stencil = engine::DrawNode::create();
    // The green layer covers 0 to 100 but the stencil only 20 to 60, so (80, 40) and (40, 10) lie
    // in the layer and must still show the background.
    stencil->drawSolidRect(Vec2(20, 20), Vec2(60, 60), Color4F::WHITE);
    auto* clip = engine::ClippingNode::create(stencil);
    clip->addChild(engine::LayerColor::create(kGreen, 100, 100));
    scene->addChild(clip);

    // A draw node's segment.
    auto* shapes = engine::DrawNode::create();
    // With a radius of 3 the line covers y 27 to 33 and its round end reaches x 183. So 182 is
    // yellow, while 186 and y 36 are background.
    shapes->drawSegment(Vec2(110, 30), Vec2(180, 30), 3, Color4F(1, 1, 0, 1));
    scene->addChild(shapes);

    app_->runScene(scene);
    draw();

    // The clipped green layer also spans this point, so the background here depends on the stencil
    // too.
    EXPECT_TRUE(near(pixel(2, 2), kBackground)) << "the layer";

    const Spot spots[] = {
        {"sprite's top left now top right", 55, 262, kRed},
        {"sprite's top right now bottom right", 55, 238, kGreen},
        {"sprite's bottom left now top left", 45, 262, kBlue},
        {"sprite's bottom right now bottom left", 45, 238, kYellow},
        {"above the turned sprite", 50, 273, kBackground},
        {"right of the turned sprite", 63, 250, kBackground},
        {"tinted red, half faded over the background", 150, 250, Color4B(128, 0, 40, 255)},
        {"edge of the tinted sprite", 150, 267, kBackground},
        {"inside the stencil", 40, 40, kGreen},
        {"clipped: the layer goes on but the stencil does not", 80, 40, kBackground},
        {"clipped: below the stencil", 40, 10, kBackground},
        {"the segment's middle", 145, 30, kYellow},
        {"the segment's round end", 182, 30, kYellow},
        {"beside the segment", 145, 36, kBackground},
        {"past the segment's end", 186, 30, kBackground},
    };
    expectSpots(spots, 4);

    // Label sizes come from the fonts: the wrapped lines fit their width and the kana are a
    // full em wide each, five to a line.
    ASSERT_GE(latin->getLines().size(), 2u);
    for (const auto& line : latin->getLines())
        EXPECT_LE(line.width, 90) << line.text;
    ASSERT_EQ(japanese->getLines().size(), 2u);
    EXPECT_EQ(japanese->getLines()[0].text, "あいうえお");
    EXPECT_NEAR(japanese->getLines()[0].width, 80, 2);
    expectLinesWhereTheLabelSays(latin);
    expectLinesWhereTheLabelSays(japanese);
}

// The red layer covers 0 to 200 and the stencil 50 to 150. Inverting must cut a hole in the layer
// without letting it grow past its own edge, which the point at y 250 checks.
TEST_F(SceneRendererTest, InvertedClippingHidesWhatIsInsideTheStencil) {
    auto* scene = sceneWithBackground();
    auto* stencil = engine::DrawNode::create();
    stencil->drawSolidRect(Vec2(50, 50), Vec2(150, 150), Color4F::WHITE);
    auto* clip = engine::ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->addChild(engine::LayerColor::create(kRed, 200, 200));
    scene->addChild(clip);
    app_->runScene(scene);
    draw();
    EXPECT_TRUE(near(pixel(100, 100), kBackground)) << "inside the stencil";
    EXPECT_TRUE(near(pixel(20, 100), kRed)) << "left of the stencil";
    EXPECT_TRUE(near(pixel(100, 180), kRed)) << "above the stencil";
    EXPECT_TRUE(near(pixel(100, 250), kBackground)) << "outside the clipped layer itself";
}

// Tests the stencil by its transparency. Clear pixels do not pass even at threshold 0, so an alpha
// equal to the threshold is not enough, whereas threshold 1 ignores the picture and lets the whole
// rectangle through.
TEST_F(SceneRendererTest, AlphaThresholdClipsByTheStencilsPictureAndOneTakesItsWholeRect) {
    // A stencil picture clear on its left half and opaque on its right.
    const std::string halfClear = writePicture(
        "half.png", 20, 20, [](int x, int) { return x < 10 ? Color4B(255, 255, 255, 0) : Color4B::WHITE; });
    struct Case {
        const char* name;
        float threshold;
        bool leftShows;
    };
    const Case cases[] = {
        {"threshold 0", 0, false}, {"threshold 0.5", 0.5f, false}, {"threshold 1", 1, true}};
    for (const Case& c : cases) {
        auto* scene = sceneWithBackground();
        auto* stencil = engine::Sprite::create(halfClear);
        stencil->setPosition(100, 100);
        // The clear half covers x 60 to 100 and the opaque half 100 to 140, so 80 and 120 are
        // their middles and 150 is outside.
        stencil->setScale(4);  // 80x80 from 60 to 140
        auto* clip = engine::ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(engine::LayerColor::create(kGreen, 200, 200));
        scene->addChild(clip);
        app_->runScene(scene);
        draw();
        EXPECT_TRUE(near(pixel(120, 100), kGreen)) << c.name << ": the opaque half";
        EXPECT_TRUE(near(pixel(80, 100), c.leftShows ? kGreen : kBackground)) << c.name << ": the clear half";
        EXPECT_TRUE(near(pixel(150, 100), kBackground)) << c.name << ": outside";
    }
}

TEST_F(SceneRendererTest, TurnedAndFlippedAtlasFramesShowTheirPictureUpright) {
    // The quadrant picture stored a quarter turn clockwise in a 10x20 atlas, as packers store it.
    const std::string atlas = writePicture("atlas.png", 10, 20, [](int x, int y) {
        // Atlas (x, y) holds the frame's pixel (u, v) = (y, 9 - x).
        const int u = y;
        const int v = 9 - x;
        if (v < 5)
            return u < 10 ? kRed : kGreen;
        return u < 10 ? kBlue : kYellow;
    });
    // The rectangle gives the size of the upright frame, 20x10, although it takes up 10x20 in the
    // atlas. The flag says that it is stored turned.
    auto* frame = engine::SpriteFrame::create(atlas, engine::Rect(0, 0, 20, 10), true, Vec2::ZERO,
                                              engine::Size(20, 10));
    ASSERT_NE(frame, nullptr);
    auto* scene = sceneWithBackground();
    auto* upright = engine::Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(upright, nullptr);
    upright->setPosition(50, 100);
    upright->setScale(4);  // 80x40: from 10 to 90, 80 to 120
    scene->addChild(upright);
    auto* flipped = engine::Sprite::createWithSpriteFrame(frame);
    flipped->setPosition(50, 200);
    flipped->setScale(4);
    // The flip must mirror the upright picture and not the stored one. Mirroring along the atlas's
    // x would swap top and bottom instead.
    flipped->setFlippedX(true);
    scene->addChild(flipped);
    app_->runScene(scene);
    draw();

    const Spot spots[] = {
        {"top left", 25, 112, kRed},           {"top right", 75, 112, kGreen},
        {"bottom left", 25, 88, kBlue},        {"bottom right", 75, 88, kYellow},
        {"flipped top left", 25, 212, kGreen}, {"flipped bottom right", 75, 188, kBlue},
    };
    expectSpots(spots, 3);
}

// Sprites at right angles and turned ones may be drawn in different ways, so both must give the
// same colours for the same opacity.
TEST_F(SceneRendererTest, UprightCopiesFlipScaleAndFadeLikeTurnedOnes) {
    auto* scene = sceneWithBackground();
    // Upright, scaled 3 and mirrored both ways: copied as a rectangle.
    auto* mirrored = engine::Sprite::create(quadrants());
    mirrored->setPosition(60, 200);
    mirrored->setScale(3);  // 60x30: from 30 to 90, 185 to 215
    // Mirroring both ways puts opposite corners in each other's place: yellow from the bottom
    // right shows at the top left.
    mirrored->setFlippedX(true);
    mirrored->setFlippedY(true);
    scene->addChild(mirrored);
    // The same opaque picture faded, once upright and once turned 45 degrees.
    auto* fadedUpright = engine::Sprite::create(whiteSquare());
    fadedUpright->setPosition(150, 200);
    fadedUpright->setScale(2);
    fadedUpright->setOpacity(128);
    scene->addChild(fadedUpright);
    auto* fadedTurned = engine::Sprite::create(whiteSquare());
    fadedTurned->setPosition(150, 100);
    fadedTurned->setScale(4);
    // The 40x40 square stands on a corner and reaches 28.3 from its centre. Height 125 is still
    // inside the top corner, while (172, 122) is in the bounding box but outside the square.
    fadedTurned->setRotation(45);
    fadedTurned->setOpacity(128);
    scene->addChild(fadedTurned);
    // And unfaded next to them, drawn without blending.
    auto* solid = engine::Sprite::create(whiteSquare());
    solid->setPosition(50, 100);
    // The square is 25 wide and ends at y 112.5, so the point at 114 is just above it.
    solid->setScale(2.5f);
    scene->addChild(solid);
    app_->runScene(scene);
    for (int frame = 0; frame < 2; ++frame)
        draw();  // the second frame draws from the kept copies

    // Half opacity gives 128 of white, and in blue the background adds 80 * 127 / 255, about 40,
    // which makes roughly 167.
    const Color4B halfWhite(128, 128, 167, 255);
    const Spot spots[] = {
        {"mirrored: top left shows yellow", 45, 208, kYellow},
        {"mirrored: top right shows blue", 75, 208, kBlue},
        {"mirrored: bottom left shows green", 45, 192, kGreen},
        {"mirrored: bottom right shows red", 75, 192, kRed},
        {"faded upright", 150, 200, halfWhite},
        {"faded turned", 150, 100, halfWhite},
        {"turned corner pointing up", 150, 125, halfWhite},
        {"beside the turned square", 172, 122, kBackground},
        {"unfaded", 50, 100, Color4B::WHITE},
        {"next to the unfaded", 50, 114, kBackground},
    };
    expectSpots(spots, 4);
}

TEST_F(SceneRendererTest, AScrollViewShowsItsContentOnlyInsideItsRectangle) {
    auto* scene = sceneWithBackground();
    auto* scroll = engine::ScrollView::create();
    scroll->setContentSize(engine::Size(100, 100));
    scroll->setInnerContainerSize(engine::Size(100, 300));
    scroll->setPosition(50, 50);
    auto* column = engine::LayerColor::create(kGreen, 100, 300);
    scroll->addChild(column, 0);
    // Moves the 300 high content down by 100, so it covers y -50 to 250 of the window while the
    // view covers 50 to 150. Green at 170 or 30 would mean that clipping failed.
    scroll->setInnerContainerPosition(Vec2(0, -100));
    scene->addChild(scroll);
    app_->runScene(scene);
    draw();
    const Spot spots[] = {
        {"inside the view", 100, 100, kGreen},
        {"above the view, where the content goes on", 100, 170, kBackground},
        {"below the view", 100, 30, kBackground},
    };
    expectSpots(spots, 3);
    // Only the clipping changes between the two pictures, so the green at 170 proves that content
    // was there all along.
    scroll->setClippingEnabled(false);
    draw();
    EXPECT_TRUE(near(pixel(100, 170), kGreen)) << "unclipped, the content shows past the view";
}

// Compares areas around three emitters pixel by pixel. Two share a seed and must match exactly,
// the third has another seed and must differ.
TEST_F(SceneRendererTest, ParticlesWithTheSameSeedAndFramesDrawTheSame) {
    const engine::ValueMap file = whiteParticleFile();
    auto* scene = sceneWithBackground();
    auto* left = engine::ParticleSystemQuad::create(std::string());
    EXPECT_EQ(left, nullptr);
    auto makeSystem = [&](float x, uint32_t seed) {
        auto* system = new engine::ParticleSystemQuad();
        EXPECT_TRUE(system->initWithDictionary(file));
        system->autorelease();
        // The seed is set before time advances, so the particles emitted during the test draw on
        // it from the start.
        system->setRandomSeed(seed);
        system->setPosition(x, 60);
        scene->addChild(system);
        return system;
    };
    auto* first = makeSystem(50, 7);
    auto* second = makeSystem(150, 7);
    auto* other = makeSystem(100, 8);
    // Placed 50 to the right of the first system and 140 above it, which are the offsets used in
    // the comparison below.
    other->setPositionY(200);
    app_->runScene(scene);
    app_->advance(0.5f);
    // Two systems that emitted nothing would also look the same, so there must be particles first.
    ASSERT_GT(first->getParticleCount(), 5);
    draw();

    int lit = 0;
    int differences = 0;
    int otherDifferences = 0;
    // The window is 100 wide around the first emitter. Shifted by 100 it covers the second
    // emitter, and shifted by 50 and 140 the third.
    for (int y = 40; y < 140; ++y) {
        for (int x = 0; x < 100; ++x) {
            const Color4B a = pixel(x, y);
            if (a != kBackground)
                ++lit;
            if (a != pixel(x + 100, y))
                ++differences;
            if (a != pixel(x + 50, y + 140))
                ++otherDifferences;
        }
    }
    EXPECT_GT(lit, 100) << "the particles are drawn";
    EXPECT_EQ(differences, 0) << "the same seed draws the same picture";
    EXPECT_GT(otherDifferences, 20) << "another seed draws another";
    EXPECT_EQ(first->getParticleCount(), second->getParticleCount());
}

// Two overlapping pairs of layers test the two kinds of order. Red is added before green but
// raised by global z, blue and yellow are ordered by local z.
TEST_F(SceneRendererTest, GlobalZOrderDrawsOverLaterSiblings) {
    auto* scene = sceneWithBackground();
    auto* front = engine::LayerColor::create(kRed, 100, 100);
    front->setGlobalZOrder(1);
    scene->addChild(front);
    scene->addChild(engine::LayerColor::create(kGreen, 100, 100));
    auto* below = engine::LayerColor::create(kBlue, 50, 50);
    below->setPosition(120, 0);
    scene->addChild(below, -1);
    scene->addChild(engine::LayerColor::create(kYellow, 50, 50));
    // The yellow layer was just added and has the highest local z so far, so it is the last child.
    scene->getChildren().back()->setPosition(120, 0);
    app_->runScene(scene);
    draw();
    EXPECT_TRUE(near(pixel(50, 50), kRed));
    EXPECT_TRUE(near(pixel(140, 20), kYellow)) << "local z below zero draws first";
}

// The fade goes to white in the first half of its time and from white to the new scene in the
// second.
TEST_F(SceneRendererTest, AFadeTransitionCoversThePictureWithItsColour) {
    auto* first = sceneWithBackground();
    app_->runScene(first);
    auto* second = engine::Scene::create();
    second->addChild(engine::LayerColor::create(kGreen));
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(1, second, engine::Color3B::WHITE));
    app_->advance(0.25f);  // a quarter through: half white over the first scene
    draw();
    const Color4B halfWay = pixel(100, 100);
    // Half white over red 0 is about 128, and over blue 80 it is 80 + 87 = 167. The wide tolerance
    // leaves room for the time being counted in whole frames.
    EXPECT_NEAR(halfWay.r, 128, 20);
    EXPECT_NEAR(halfWay.b, 80 + (255 - 80) / 2, 20);
    // Brings the total to 1.25 seconds, past the end of the one-second fade.
    app_->advance(1);
    draw();
    EXPECT_TRUE(near(pixel(100, 100), kGreen)) << "the new scene after the transition";
}

TEST_F(SceneRendererTest, AFadeCoversNodesOfEveryGlobalZ) {
    // An ending's white fade over a switch raised by its "zOrder", in either scene.
    struct Case {
        const char* name;
        float advance;
        bool raisedInOutgoing;
    };
    constexpr float frame = testing_support::HeadlessApp::FRAME;
    // The fade lasts 2 seconds and is fully white at 1. One frame earlier the outgoing scene is
    // still under it, two frames later the incoming one is.
    const Case cases[] = {{"raised node of the outgoing scene", 1 - frame, true},
                          {"raised node of the incoming scene", 1 + 2 * frame, false}};
    for (const Case& c : cases) {
        // The test holds its own references, so neither scene goes away when the director replaces
        // or drops it.
        engine::RefPtr<engine::Scene> first(sceneWithBackground());
        engine::RefPtr<engine::Scene> second(sceneWithBackground());
        auto* raised = engine::LayerColor::create(kRed, 100, 100);
        raised->setGlobalZOrder(5);
        (c.raisedInOutgoing ? first : second)->addChild(raised);
        app_->runScene(first.get());
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFade::create(2, second.get(), engine::Color3B::WHITE));
        app_->advance(c.advance);
        draw();
        const Color4B covered = pixel(50, 50);
        // The raised layer is pure red, so green and blue would drop to 0 if it came out on top of
        // the fade. Red would be 255 either way and tells nothing.
        EXPECT_GT(covered.g, 200) << c.name << ": the fade is nearly white here";
        EXPECT_GT(covered.b, 200) << c.name;
        // Clears the running transition, so that the next case starts without it.
        engine::Director::getInstance()->reset();
    }
}

TEST_F(SceneRendererTest, ASpriteWhosePictureIsBrokenIsSkippedWithALogLine) {
    const std::string broken = folder() + "broken.png";
    {
        // A PNG header whose size reads, with nothing behind it.
        std::FILE* out = std::fopen(broken.c_str(), "wb");
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,
                                        0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 8,
                                        0,    0,   0,   8,   8,    6,    0,    0,    0};
        std::fwrite(header, 1, sizeof(header), out);
        // Closing writes the bytes to disk before the sprite is made from the file.
        std::fclose(out);
    }
    auto* scene = sceneWithBackground();
    auto* sprite = engine::Sprite::create(broken);
    // Creation may refuse the file or return a sprite that draws nothing. In both cases the
    // background must stay visible and the log must name the file.
    if (sprite) {
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
    }
    app_->runScene(scene);
    draw();
    EXPECT_TRUE(near(pixel(100, 100), kBackground));
    EXPECT_TRUE(app_->logged("broken.png"));
}

TEST_F(SceneRendererTest, FreeParticlesStayWhereEmittedAndGroupedOnesMoveWithTheirEmitter) {
    struct Case {
        const char* name;
        engine::ParticleSystem::PositionType type;
        int litColumn;  // where the particles are after the emitter moved from x 50 to x 150
        // Centre of the strip that must stay pure background.
        int darkColumn;
    };
    const Case cases[] = {
        {"free", engine::ParticleSystem::PositionType::FREE, 50, 150},
        {"grouped", engine::ParticleSystem::PositionType::GROUPED, 150, 50},
    };
    for (const Case& c : cases) {
        auto* scene = sceneWithBackground();
        auto* system = new engine::ParticleSystemQuad();
        ASSERT_TRUE(system->initWithDictionary(whiteParticleFile()));
        system->autorelease();
        system->setPositionType(c.type);
        system->setPosition(50, 60);
        scene->addChild(system);
        app_->runScene(scene);
        app_->advance(0.5f);
        // Stopped before the move, so no particle can be emitted at the new place and light up the
        // strip that should stay dark.
        system->stopSystem();
        system->setPosition(150, 60);
        // No time passes between the move and the picture, so particles seen at x 150 got there by
        // following their emitter.
        draw();
        auto litPixels = [&](int column) {
            int lit = 0;
            for (int y = 40; y < 140; ++y) {
                // The strip is 50 wide, 25 to 74 for column 50 and 125 to 174 for column 150, so
                // the two cannot overlap.
                for (int x = column - 25; x < column + 25; ++x)
                    lit += pixel(x, y) != kBackground;
            }
            return lit;
        };
        EXPECT_GT(litPixels(c.litColumn), 100) << c.name;
        EXPECT_EQ(litPixels(c.darkColumn), 0) << c.name;
    }
}

}  // namespace
