/*
 * Compares whole pictures to show that changing a label's font, size or weight after creation
 * gives the same result as creating it that way. Each picture comes from a new scene with one
 * label, drawn once and copied pixel by pixel. For each case the changed label is compared with an
 * unchanged one, which must differ, and with one made directly, which must match exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/FontLibrary.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/render/RenderFixture.h"

namespace {

using engine::Label;

const char* kFontFile = engine::FontLibrary::DEFAULT_FALLBACK_FONT;
// In the same package as the fallback font.
const char* kOtherFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class LabelFontChangeRenderTest : public render_testing::RenderFixture {
protected:
    // The picture of one yellow label on a dark background.
    std::vector<engine::Color4B> picture(const std::function<Label*()>& makeLabel) {
        // A new scene for each picture keeps the label of the previous one out of it.
        auto* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 60, 255)));
        Label* label = makeLabel();
        // An ASSERT cannot be used in a function that returns a value, so a null label is reported
        // here and skipped below.
        EXPECT_NE(label, nullptr);
        if (label) {
            label->setTextColor(engine::Color4B(255, 255, 0, 255));
            label->setPosition(WIDTH / 2.0f, HEIGHT / 2.0f);
            scene->addChild(label);
        }
        app_->runScene(scene);
        draw();
        std::vector<engine::Color4B> pixels;
        // Row by row from y 0, so point (x, y) is at index y * WIDTH + x. Two pictures therefore
        // line up index by index.
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    }

    // Counts positions where the pixels are not exactly equal, up to the end of the shorter list.
    static int differing(const std::vector<engine::Color4B>& a, const std::vector<engine::Color4B>& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += a[i] != b[i] ? 1 : 0;
        return count;
    }

    // The fixed 150x60 box and centring are the same for changed and directly made labels, so only
    // the font settings can make them differ.
    static Label* made(const char* font, float size, bool bold) {
        Label* label = Label::createWithTTF("Hello Wy", font, size, engine::Size(150, 60),
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        if (label && bold)
            label->enableBold();
        return label;
    }
};

TEST_F(LabelFontChangeRenderTest, ALabelChangedAfterCreationDrawsAsOneMadeThatWay) {
    // The change is applied to a plain label, while font, size and bold describe the label that
    // should look the same.
    struct Case {
        const char* name;
        std::function<void(Label*)> change;
        const char* font;
        float size;
        bool bold;
    };
    const Case cases[] = {
        {"another font file", [](Label* label) { ASSERT_TRUE(label->setFontFile(kOtherFont)); }, kOtherFont,
         20, false},
        {"a larger size", [](Label* label) { label->setFontSize(28); }, kFontFile, 28, false},
        {"bold", [](Label* label) { label->enableBold(); }, kFontFile, 20, true},
    };
    const auto unchanged = picture([] { return made(kFontFile, 20, false); });
    for (const Case& c : cases) {
        const auto changed = picture([&] {
            Label* label = made(kFontFile, 20, false);
            // The change comes before picture() colours the label and adds it to the scene.
            c.change(label);
            return label;
        });
        const auto madeSo = picture([&] { return made(c.font, c.size, c.bold); });
        // Without this check, a setter that did nothing could only be noticed through the
        // comparison below.
        EXPECT_GT(differing(changed, unchanged), 20) << c.name << ": the change shows";
        // No tolerance: even a shift of one pixel or another rounding of the edges fails.
        EXPECT_EQ(differing(changed, madeSo), 0) << c.name;
    }
}

}  // namespace
