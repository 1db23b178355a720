#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/HeadlessFontMeasurer.h"
#include "engine/scene/Label.h"
#include "tests/engine/SceneFixtures.h"

using namespace engine;

namespace {

constexpr const char* FONT = "TestFont.ttf";

class LabelTest : public testing_support::SceneFixture {
protected:
    // These cases assert the fixed headless rule, whatever the program measures with otherwise.
    void SetUp() override {
        SceneFixture::SetUp();
        Label::setFontMeasurer(std::make_shared<HeadlessFontMeasurer>());
    }
    void TearDown() override {
        Label::setFontMeasurer(nullptr);
        SceneFixture::TearDown();
    }

    // Reduces the laid out lines to their texts, so that a whole wrapping result is compared at
    // once, including the number of lines.
    static std::vector<std::string> lineTexts(const Label& label) {
        std::vector<std::string> texts;
        for (const auto& line : label.getLines())
            texts.push_back(line.text);
        return texts;
    }
};

TEST_F(LabelTest, MissingFontFileMakesCreateAnswerNullWithALogLine) {
    EXPECT_EQ(Label::createWithTTF("hello", "fonts/Nowhere.ttf", 20), nullptr);
    EXPECT_TRUE(logs_.contains("fonts/Nowhere.ttf"));
    // A system font needs no file, so an empty name is accepted.
    EXPECT_NE(Label::createWithSystemFont("hello", "", 20), nullptr);
}

TEST_F(LabelTest, HeadlessRuleMeasuresCharactersAndLines) {
    Label* label = Label::createWithTTF("Hello", FONT, 10);
    ASSERT_NE(label, nullptr);
    // 5 characters of 6 points by one line of 12.
    EXPECT_EQ(label->getContentSize(), Size(30, 12));
    EXPECT_FLOAT_EQ(label->getLineHeight(), 12);
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(label->getTextColor(), Color4B::WHITE);

    label->setString("Hello\nworld!");
    // The longest line sets the width: "world!" is 6 * 6 = 36, and two lines make 24.
    EXPECT_EQ(label->getContentSize(), Size(36, 24));
    label->enableBold();
    // Bold adds half a point to each character at this size, which makes 39.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 6 * 6.5f);

    label->setString("");
    // An empty string has no line at all, unlike the empty paragraph between two newlines in the
    // wrapping test, which keeps one.
    EXPECT_EQ(label->getStringNumLines(), 0);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
}

TEST_F(LabelTest, WrapsAtWordBoundariesAndBetweenCjkCharacters) {
    struct Case {
        const char* name;
        std::string text;
        float wrapWidth;  // font size 10: 6 points per character
        std::vector<std::string> lines;
    };
    // At 45 points "one two" fits with 7 * 6 = 42, while adding "three" would need 78. A Japanese
    // character counts as one character of 6 points however many bytes it takes, so three of them
    // fill 18 exactly. A width of 0 turns wrapping off.
    const Case cases[] = {
        {"fits", "one two", 60, {"one two"}},
        {"breaks before the word that overflows", "one two three", 45, {"one two", "three"}},
        {"blanks at a break are dropped", "one   two", 20, {"one", "two"}},
        {"inner and leading blanks are kept", "  a  b", 0, {"  a  b"}},
        {"newlines always break", "a\nb", 0, {"a", "b"}},
        {"empty paragraph keeps its line", "a\n\nb", 100, {"a", "", "b"}},
        {"long word is cut by characters", "abcdefghij", 30, {"abcde", "fghij"}},
        {"japanese breaks anywhere", "あいうえお", 18, {"あいう", "えお"}},
        {"mixed scripts", "ok あい", 18, {"ok", "あい"}},
        {"no wrap without a width", "one two three", 0, {"one two three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF(c.text, FONT, 10);
        ASSERT_NE(label, nullptr);
        // The width is set after creation, so the setter itself has to lay the text out again.
        label->setMaxLineWidth(c.wrapWidth);
        EXPECT_EQ(lineTexts(*label), c.lines);
        for (const auto& line : label->getLines()) {
            // With no wrap width there is no limit to hold the lines to.
            if (c.wrapWidth > 0) {
                EXPECT_LE(line.width, c.wrapWidth) << line.text;
            }
        }
    }
}

TEST_F(LabelTest, DimensionsFixTheContentSizeAndAlignmentPlacesTheLines) {
    struct Case {
        const char* name;
        TextHAlignment h;
        TextVAlignment v;
        Vec2 firstLineOrigin;  // "ab" (12 wide, 12 tall) in a 60 x 40 box
    };
    // Origins are a line's lower left corner with y upwards: at the top y is 40 - 12 = 28, centred
    // the line stands at (60 - 12) / 2 = 24 and (40 - 12) / 2 = 14, and at the right x is 60 - 12
    // = 48.
    const Case cases[] = {
        {"left top", TextHAlignment::LEFT, TextVAlignment::TOP, Vec2(0, 28)},
        {"centre centre", TextHAlignment::CENTER, TextVAlignment::CENTER, Vec2(24, 14)},
        {"right bottom", TextHAlignment::RIGHT, TextVAlignment::BOTTOM, Vec2(48, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF("ab", FONT, 10, Size(60, 40), c.h, c.v);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size(60, 40));
        ASSERT_EQ(label->getLines().size(), 1u);
        EXPECT_EQ(label->getLines()[0].origin, c.firstLineOrigin);
    }

    // A fixed height alone keeps the width of the text; a fixed width wraps.
    Label* label = Label::createWithTTF("one two three", FONT, 10);
    ASSERT_NE(label, nullptr);
    label->setHeight(30);
    // The width is still that of the text, 13 * 6 = 78.
    EXPECT_EQ(label->getContentSize(), Size(78, 30));
    label->setWidth(45);
    EXPECT_EQ(label->getContentSize(), Size(45, 30));
    // The lines are "one two" and "three"; their 24 points of height do not change the fixed 30.
    EXPECT_EQ(label->getStringNumLines(), 2);
}

TEST_F(LabelTest, LineHeightCanBeReadAndScaled) {
    Label* label = Label::createWithTTF("a\nb\nc", FONT, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 72);
    // The default is 20 * 1.2 = 24, so the scaled height is 25.2 and the content grows with the
    // number of lines.
    label->setLineHeight(label->getLineHeight() * 1.05f);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 25.2f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 3 * 25.2f);
}

TEST_F(LabelTest, TextColourIsApartFromTheNodeColourWhichTintsIt) {
    struct Case {
        const char* name;
        Color4B text;
        Color3B node;
        uint8_t opacity;
        Color4B shown;
    };
    // The shown colour is the product of text and node colour in each channel, with 255 as one:
    // black stays black, and white keeps just the node's blue. Opacity goes into the alpha and
    // leaves the other channels as they are.
    const Case cases[] = {
        {"black text on a blue node shows black", Color4B::BLACK, Color3B::BLUE, 255, Color4B(0, 0, 0, 255)},
        {"white text on a blue node shows blue", Color4B::WHITE, Color3B::BLUE, 255, Color4B(0, 0, 255, 255)},
        {"opacity fades the text", Color4B(89, 87, 87, 255), Color3B::WHITE, 0, Color4B(89, 87, 87, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF("text", FONT, 12);
        ASSERT_NE(label, nullptr);
        label->setTextColor(c.text);
        label->setColor(c.node);
        label->setOpacity(c.opacity);
        EXPECT_EQ(label->getTextColor(), c.text);
        EXPECT_EQ(label->getColor(), c.node);
        EXPECT_EQ(label->getDisplayedTextColor(), c.shown);
    }
}

// Makes a character as wide as the font size and a line twice as tall, so its results cannot be
// mistaken for the headless rule's. The flag can be flipped while the measurer is installed.
class FixedWidthMeasurer : public FontMeasurer {
public:
    bool canUseFont(const std::string&) override { return usable; }
    float measureWidth(std::string_view text, const FontSpec& font) override {
        return static_cast<float>(text.size()) * font.fontSize;
    }
    float defaultLineHeight(const FontSpec& font) override { return font.fontSize * 2; }
    bool usable = true;
};

TEST_F(LabelTest, AnInstalledMeasurerDecidesSizesAndFontUse) {
    // The test keeps its own pointer so that it can change the flag after handing the measurer
    // over.
    auto measurer = std::make_shared<FixedWidthMeasurer>();
    Label::setFontMeasurer(measurer);
    Label* label = Label::createWithTTF("abc", FONT, 10);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(30, 20));

    // The font file is still there, so the null below comes from the measurer's refusal and not
    // from a missing file.
    measurer->usable = false;
    EXPECT_EQ(Label::createWithTTF("abc", FONT, 10), nullptr);
    EXPECT_TRUE(logs_.contains("cannot be used"));

    Label::setFontMeasurer(nullptr);
    label->setString("abcd");
    // Without an installed measurer the existing label is measured by the headless rule at its
    // next layout: 4 * 6 by 12.
    EXPECT_EQ(label->getContentSize(), Size(24, 12));
}

// Shows the two-step creation of a Label subclass: construct, then initialise, and hand the object
// to the pool only when that succeeded. After a failure it is deleted directly, since no pool
// holds it yet.
class DialLabel : public Label {
public:
    static DialLabel* create(const std::string& font) {
        auto* label = new DialLabel();
        if (label->initDial(font))
            return static_cast<DialLabel*>(label->autorelease());
        delete label;
        return nullptr;
    }
    bool initDial(const std::string& font) {
        if (!initWithTTF("0", font, 30, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP))
            return false;
        setTextColor(Color4B::BLACK);
        return true;
    }
};

TEST_F(LabelTest, SubclassesInitialiseThroughTheTrueTypeInitialiser) {
    DialLabel* dial = DialLabel::create(FONT);
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->getString(), "0");
    EXPECT_EQ(dial->getTextColor(), Color4B::BLACK);
    EXPECT_FALSE(dial->isSystemFont());
    // The missing file makes the base initialiser fail, and create passes that on as null.
    EXPECT_EQ(DialLabel::create("missing.ttf"), nullptr);
}

}  // namespace
