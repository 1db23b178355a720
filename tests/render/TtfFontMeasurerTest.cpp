/*
 * Checks that labels made from a TrueType font take their width and height from that font's own
 * metrics, and that a file which is not a font gives no label but a log line naming it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/FontLibrary.h"
#include "engine/scene/Label.h"
#include "tests/render/RenderFixture.h"

namespace {

class TtfFontMeasurerTest : public render_testing::RenderFixture {};

TEST_F(TtfFontMeasurerTest, LabelsTakeTheirSizeFromTheFontAndRefuseAFontThatDoesNotOpen) {
    const char* font = engine::FontLibrary::DEFAULT_FALLBACK_FONT;
    auto* narrow = engine::Label::createWithTTF("iiii", font, 20);
    auto* wide = engine::Label::createWithTTF("WWWW", font, 20);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(wide, nullptr);
    // A fixed rule would make both the same width; the font's advances do not.
    EXPECT_NEAR(wide->getContentSize().width, fonts_->measureWidth("WWWW", font, 20, false), 0.01);
    EXPECT_LT(narrow->getContentSize().width * 2, wide->getContentSize().width);
    EXPECT_FLOAT_EQ(wide->getContentSize().height, fonts_->lineSkip(font, 20, false));

    const std::string broken = folder() + "broken.ttf";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the label tries to read it.
    std::ofstream(broken) << "not a font at all";
    EXPECT_EQ(engine::Label::createWithTTF("text", broken, 20), nullptr);
    EXPECT_TRUE(app_->logged("broken.ttf"));
}

}  // namespace
