/*
 * Lays text out in lines and derives the node's content size from them. Setters that affect the
 * layout store their value and call updateContent, which has breakIntoLines split the text,
 * measures each line through the shared FontMeasurer, then picks the content size and places the
 * lines by the alignment. Both font-specific init methods fill the font fields and meet in
 * initCommon, which ends in the same layout pass. The measurer is one for the whole process, so
 * replacing it affects the later layouts of all labels.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/HeadlessFontMeasurer.h"

namespace engine {

namespace {

// A function-local static, so the headless measurer is in place on first use. The reference lets
// setFontMeasurer replace the pointer itself.
std::shared_ptr<FontMeasurer>& installedMeasurer() {
    static std::shared_ptr<FontMeasurer> measurer = std::make_shared<HeadlessFontMeasurer>();
    return measurer;
}

// Byte length of the UTF-8 sequence that starts with lead (1 for stray bytes).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The caller must keep at + length within the text. Each case strips the marker bits and joins the
// payload: E3 81 82 gives (3 << 12) | (1 << 6) | 2 = 0x3042. A sequence cut off by the end of the
// text is decoded by its shortened length.
uint32_t decodeAt(const std::string& text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    switch (length) {
        case 4:
            return ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
                   (byte(3) & 0x3Fu);
        case 3:
            return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        case 2:
            return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        default:
            return byte(0);
    }
}

// Scripts written without spaces (CJK, kana, hangul, full-width forms) may break anywhere.
bool breaksAnywhere(uint32_t codePoint) {
    return codePoint >= 0x2E80;
}

// A run of blanks, a run of other characters, or a single character that may break anywhere.
struct Token {
    std::string text;
    bool space = false;
    bool joinable = true;  // later characters of the same kind join this token
};

// Cuts a paragraph into the units that wrapping may move to another line. "go 東京" becomes "go", "
// ", "東" and "京"; the last two are not joinable, so a Latin letter after them starts a new token.
// No character is dropped: the tokens put together give the paragraph again.
std::vector<Token> tokenize(const std::string& paragraph) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        const std::size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(paragraph[at])), paragraph.size() - at);
        const uint32_t codePoint = decodeAt(paragraph, at, length);
        const bool space = codePoint == ' ' || codePoint == '\t';
        const bool alone = breaksAnywhere(codePoint);
        const std::string piece = paragraph.substr(at, length);
        if (!alone && !tokens.empty() && tokens.back().joinable && tokens.back().space == space) {
            tokens.back().text += piece;
        } else {
            tokens.push_back({piece, space, !alone});
        }
        at += length;
    }
    return tokens;
}

std::string trimTrailingBlanks(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

}  // namespace

Label::Label() = default;

// Swaps the measurer without laying anything out; existing labels keep their lines and content
// size until their next updateContent.
void Label::setFontMeasurer(std::shared_ptr<FontMeasurer> measurer) {
    installedMeasurer() = measurer ? std::move(measurer) : std::make_shared<HeadlessFontMeasurer>();
}

FontMeasurer& Label::getFontMeasurer() {
    return *installedMeasurer();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleasedWith<Label>([&](Label& label) {
        return label.initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return createAutoreleasedWith<Label>([&](Label& label) {
        return label.initWithSystemFont(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label* Label::create() {
    return createAutoreleased<Label>();
}

// Gives an empty label of size 12, which has no lines and a zero content size.
bool Label::init() {
    return initWithSystemFont("", "", 12);
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Resolved before any member is written, so a bad font file leaves the label's fields
    // untouched.
    const std::string fullPath = usableFontPath(fontFile);
    if (fullPath.empty())
        return false;
    systemFont_ = false;
    fontName_ = fontFile;
    font_ = FontSpec{fullPath, "", fontSize, false};
    return initCommon(text, dimensions, hAlignment, vAlignment);
}

std::string Label::usableFontPath(const std::string& fontFile) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (fullPath.empty()) {
        log("Label: font file \"%s\" not found", fontFile.c_str());
        return "";
    }
    if (!getFontMeasurer().canUseFont(fullPath)) {
        log("Label: font file \"%s\" cannot be used", fullPath.c_str());
        return "";
    }
    return fullPath;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    systemFont_ = true;
    fontName_ = fontName;
    font_ = FontSpec{"", fontName, fontSize, false};
    return initCommon(text, dimensions, hAlignment, vAlignment);
}

bool Label::initCommon(const std::string& text, const Size& dimensions, TextHAlignment hAlignment,
                       TextVAlignment vAlignment) {
    // Node's own init: a subclass's init() may lead here.
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Fields are set directly, not through the setters, so that the text is laid out once.
    // Dimensions are not clamped here; the layout treats values of 0 or less as unset.
    text_ = text;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateContent();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    updateContent();
}

Color4B Label::getDisplayedTextColor() const {
    const Color3B tint = getDisplayedColor();
    // Adding 127 rounds to the nearest value: 128 by 127 gives 16383 / 255 = 64, where truncation
    // would give 63. A factor of 255 leaves the value as it is.
    const auto scale = [](uint8_t value, uint8_t factor) {
        return static_cast<uint8_t>((static_cast<unsigned>(value) * factor + 127) / 255);
    };
    return Color4B(scale(textColor_.r, tint.r), scale(textColor_.g, tint.g), scale(textColor_.b, tint.b),
                   scale(textColor_.a, getDisplayedOpacity()));
}

// Zero or a negative height goes back to the font's own line height.
void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    updateContent();
}

float Label::getLineHeight() const {
    return lineHeight_ > 0 ? lineHeight_ : getFontMeasurer().defaultLineHeight(font_);
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    hAlignment_ = hAlignment;
    updateContent();
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    vAlignment_ = vAlignment;
    updateContent();
}

void Label::enableBold() {
    font_.bold = true;
    updateContent();
}

void Label::disableBold() {
    font_.bold = false;
    updateContent();
}

void Label::setFontSize(float size) {
    font_.fontSize = std::max(0.0f, size);
    updateContent();
}

// The path is checked first, so a failure returns before anything changes. Only the path and name
// in font_ are replaced, which keeps size and boldness.
bool Label::setFontFile(const std::string& fontFile) {
    const std::string fullPath = usableFontPath(fontFile);
    if (fullPath.empty())
        return false;
    systemFont_ = false;
    fontName_ = fontFile;
    font_.fontPath = fullPath;
    font_.systemFontName.clear();
    updateContent();
    return true;
}

void Label::setSystemFontName(const std::string& fontName) {
    systemFont_ = true;
    fontName_ = fontName;
    font_.fontPath.clear();
    font_.systemFontName = fontName;
    updateContent();
}

// Fills lines greedily, one paragraph at a time. With the headless rule at size 10 a character is
// 6 wide, so at wrap width 45 "hello big cat" gives "hello" (30), since "hello big" would be 54,
// and then "big cat" (42).
std::vector<std::string> Label::breakIntoLines() const {
    FontMeasurer& measurer = getFontMeasurer();
    // Fixed dimensions win over the maximum line width; with neither above 0, only newlines break
    // the text.
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    const auto fits = [&](const std::string& text) {
        return wrapWidth <= 0 || measurer.measureWidth(trimTrailingBlanks(text), font_) <= wrapWidth;
    };

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t newline = text_.find('\n', start);
        const std::string paragraph =
            text_.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        // Blanks at the start of a paragraph are the writer's; blanks at a wrap are dropped.
        std::string current;
        for (const Token& token : tokenize(paragraph)) {
            // Blanks join without a width check. If the next word wraps, trimming removes them
            // from the finished line.
            if (token.space) {
                current += token.text;
                continue;
            }
            if (fits(current + token.text)) {
                current += token.text;
                continue;
            }
            // When only blanks came before the word, no empty line is added for them.
            if (std::string line = trimTrailingBlanks(current); !line.empty())
                lines.push_back(std::move(line));
            current.clear();
            if (fits(token.text)) {
                current = token.text;
                continue;
            }
            // A word wider than the line: as many characters per line as fit, at least one.
            std::size_t at = 0;
            while (at < token.text.size()) {
                const std::size_t length = sequenceLength(static_cast<unsigned char>(token.text[at]));
                const std::string piece = token.text.substr(at, length);
                if (!current.empty() && !fits(current + piece)) {
                    lines.push_back(current);
                    current.clear();
                }
                // The last piece stays in current, so the words that follow can share its line.
                current += piece;
                at += length;
            }
        }
        // Added even when empty, so that blank lines keep their height: "a\n\nb" gives three lines
        // and "a\n" gives two.
        lines.push_back(trimTrailingBlanks(current));
        if (newline == std::string::npos)
            break;
        start = newline + 1;
    }
    return lines;
}

void Label::updateContent() {
    FontMeasurer& measurer = getFontMeasurer();
    lines_.clear();
    // breakIntoLines would return one empty line for empty text; skipping it leaves the label with
    // no lines and no text height.
    if (!text_.empty()) {
        for (std::string& text : breakIntoLines()) {
            const float width = measurer.measureWidth(text, font_);
            lines_.push_back({std::move(text), width, Vec2::ZERO});
        }
    }

    const float lineHeight = getLineHeight();
    float widest = 0;
    for (const Line& line : lines_)
        widest = std::max(widest, line.width);
    const float textHeight = lineHeight * static_cast<float>(lines_.size());
    const Size content(dimensions_.width > 0 ? dimensions_.width : widest,
                       dimensions_.height > 0 ? dimensions_.height : textHeight);

    // The y of the upper edge of the text block, with y growing upwards. For a content height of
    // 100 and two lines of 20, it is 100 for TOP, 70 for CENTER and 40 for BOTTOM.
    float top = content.height;
    if (vAlignment_ == TextVAlignment::CENTER)
        top = (content.height + textHeight) / 2;
    if (vAlignment_ == TextVAlignment::BOTTOM)
        top = textHeight;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        float x = 0;
        if (hAlignment_ == TextHAlignment::CENTER)
            x = (content.width - line.width) / 2;
        if (hAlignment_ == TextHAlignment::RIGHT)
            x = content.width - line.width;
        // Origins are lower-left corners, hence i + 1: with top at 70 and a line height of 20, the
        // lines sit at 50 and 30.
        line.origin = Vec2(x, top - lineHeight * static_cast<float>(i + 1));
    }
    setContentSize(content);
}

}  // namespace engine
