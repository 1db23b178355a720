/*
 * Checks that a label can change its font file, system font, size or boldness in place: the text
 * is measured and wrapped again, while the box, the alignments, the colours and the string stay. A
 * measurer that gives system fonts, font files and bold text different widths makes the font in
 * use visible through the wrapping. The fixture installs that measurer before it creates the label
 * and takes it out after the test, because it is set for the Label class and not for one label.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/Label.h"
#include "tests/engine/SceneFixtures.h"

using namespace engine;

namespace {

constexpr const char* FONT = "TestFont.ttf";

// Tells the fonts apart: a system font's characters are half the size wide, a font file's
// 0.8; bold adds a tenth; a line is the size tall.
class TwoFontMeasurer : public FontMeasurer {
public:
    bool canUseFont(const std::string&) override { return true; }
    float measureWidth(std::string_view text, const FontSpec& font) override {
        // At size 10 a system font takes 5 points a character and a font file 8; a bold system
        // font at size 12 takes 12 * 0.6 = 7.2.
        const float perCharacter = (font.fontPath.empty() ? 0.5f : 0.8f) + (font.bold ? 0.1f : 0);
        return static_cast<float>(text.size()) * font.fontSize * perCharacter;
    }
    float defaultLineHeight(const FontSpec& font) override { return font.fontSize; }
};

class LabelFontChangeTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Label::setFontMeasurer(std::make_shared<TwoFontMeasurer>());
        label = Label::createWithSystemFont("aaaa bbbb cccc", "", 10, Size(60, 80), TextHAlignment::CENTER,
                                            TextVAlignment::BOTTOM);
        // A fatal failure in SetUp keeps the test body from running, so the tests use the label
        // without a null check.
        ASSERT_NE(label, nullptr);
        label->setTextColor(Color4B(10, 20, 30, 255));
        label->setColor(Color3B(0, 0, 255));
    }
    void TearDown() override {
        Label::setFontMeasurer(nullptr);
        SceneFixture::TearDown();
    }

    // What a change of font must keep.
    void expectKept() const {
        EXPECT_EQ(label->getDimensions(), Size(60, 80));
        EXPECT_EQ(label->getContentSize(), Size(60, 80));
        EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
        EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
        EXPECT_EQ(label->getTextColor(), Color4B(10, 20, 30, 255));
        EXPECT_EQ(label->getColor(), Color3B(0, 0, 255));
        EXPECT_EQ(label->getString(), "aaaa bbbb cccc");
    }

    Label* label = nullptr;
};

TEST_F(LabelFontChangeTest, AFontFileLaysTheTextOutAgainInItsOwnMeasure) {
    ASSERT_EQ(label->getStringNumLines(), 2);  // 9 characters of 5 points fit in 60, 14 do not
    ASSERT_TRUE(label->setFontFile(FONT));
    EXPECT_FALSE(label->isSystemFont());
    EXPECT_EQ(label->getFontName(), FONT);
    // The name need only occur somewhere in the path, so a path resolved against a search folder
    // passes too.
    EXPECT_NE(label->getFontSpec().fontPath.find(FONT), std::string::npos);
    EXPECT_FLOAT_EQ(label->getFontSize(), 10);
    expectKept();
    ASSERT_EQ(label->getStringNumLines(), 3);  // 8 points a character: one word a line
    EXPECT_EQ(label->getLines()[0].text, "aaaa");
    // "aaaa" is 4 * 8 = 32 wide, so centring it in the box of 60 leaves 14 on the left.
    EXPECT_FLOAT_EQ(label->getLines()[0].origin.x, (60 - 32) / 2.0f);
    // Bottom alignment puts the last of the three lines at y 0.
    EXPECT_FLOAT_EQ(label->getLines()[2].origin.y, 0);

    label->setSystemFontName("");
    EXPECT_TRUE(label->isSystemFont());
    EXPECT_TRUE(label->getFontSpec().fontPath.empty());
    expectKept();
    EXPECT_EQ(label->getStringNumLines(), 2);
}

TEST_F(LabelFontChangeTest, SizeAndBoldnessChangeTheMeasureAndKeepTheRest) {
    label->setFontSize(12);
    expectKept();
    // 9 * 6 = 54 fits in 60, while the whole text would need 14 * 6 = 84.
    EXPECT_EQ(label->getLines()[0].text, "aaaa bbbb");  // 9 characters of 6 points
    label->enableBold();
    expectKept();
    EXPECT_TRUE(label->getFontSpec().bold);
    EXPECT_EQ(label->getLines()[0].text, "aaaa");  // 7.2 points a character
    // The new file must take over the size and boldness set before it, not start from defaults.
    ASSERT_TRUE(label->setFontFile(FONT));
    EXPECT_TRUE(label->isBold());
    EXPECT_FLOAT_EQ(label->getFontSize(), 12);
}

TEST_F(LabelFontChangeTest, AFontFileThatCannotBeFoundLeavesTheLabelAsItWas) {
    EXPECT_FALSE(label->setFontFile("fonts/Nowhere.ttf"));
    EXPECT_TRUE(logs_.contains("fonts/Nowhere.ttf"));
    EXPECT_TRUE(label->isSystemFont());
    EXPECT_TRUE(label->getFontSpec().fontPath.empty());
    expectKept();
    // Two lines show that the old 5 point measure is still in use; the font file's measure would
    // give three.
    EXPECT_EQ(label->getStringNumLines(), 2);
}

}  // namespace
