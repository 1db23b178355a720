// A text node in a TrueType or a system font. It lays its text out in lines (breaking at
// newlines and, with a wrap width, at word boundaries; CJK text breaks between characters)
// and takes its content size from a FontMeasurer. The text colour is apart from the node's
// colour, which tints it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/FontMeasurer.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    struct Line {
        std::string text;
        float width = 0;
        // The line's lower-left corner in the label's own coordinates.
        Vec2 origin;
    };

    // Null and a log line when the font file cannot be found or used.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // An empty font name is the default system font.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* create();

    bool init() override;
    virtual bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions = Size::ZERO,
                             TextHAlignment hAlignment = TextHAlignment::LEFT,
                             TextVAlignment vAlignment = TextVAlignment::TOP);
    virtual bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                    const Size& dimensions = Size::ZERO,
                                    TextHAlignment hAlignment = TextHAlignment::LEFT,
                                    TextVAlignment vAlignment = TextVAlignment::TOP);

    // Every label measures through this; nullptr restores the headless rule.
    static void setFontMeasurer(std::shared_ptr<FontMeasurer> measurer);
    static FontMeasurer& getFontMeasurer();

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    // The text colour as drawn: tinted by the node's shown colour and opacity.
    Color4B getDisplayedTextColor() const;

    // Until set, the font's own line height.
    void setLineHeight(float height);
    float getLineHeight() const;

    // A width above 0 wraps the text and fixes the content width; a height above 0 fixes the
    // content height.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    float getWidth() const { return dimensions_.width; }
    float getHeight() const { return dimensions_.height; }
    // Wraps at this width without fixing the content width (which becomes the widest line).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    void enableBold();
    void disableBold();
    bool isBold() const { return font_.bold; }

    void setFontSize(float size);
    // Switches to a TrueType font file, keeping the text, size, boldness, dimensions, alignment
    // and colours; false with a log line, and the label unchanged, when the file cannot be used.
    bool setFontFile(const std::string& fontFile);
    // Switches to a system font (an empty name is the default one), keeping the same.
    void setSystemFontName(const std::string& fontName);
    float getFontSize() const { return font_.fontSize; }
    bool isSystemFont() const { return systemFont_; }
    // The font file as given, or the system font's name.
    const std::string& getFontName() const { return fontName_; }
    const FontSpec& getFontSpec() const { return font_; }

    const std::vector<Line>& getLines() const { return lines_; }
    int getStringNumLines() const { return static_cast<int>(lines_.size()); }

    Label();

protected:
    // Lays the text out again and sets the content size; called after every change.
    void updateContent();

private:
    // The font file's full path, or "" with a log line when it cannot be found or used.
    static std::string usableFontPath(const std::string& fontFile);
    bool initCommon(const std::string& text, const Size& dimensions, TextHAlignment hAlignment,
                    TextVAlignment vAlignment);
    std::vector<std::string> breakIntoLines() const;

    std::string text_;
    std::string fontName_;
    FontSpec font_;
    bool systemFont_ = true;
    Color4B textColor_ = Color4B::WHITE;
    float lineHeight_ = 0;  // 0: the font's own
    Size dimensions_;
    float maxLineWidth_ = 0;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    std::vector<Line> lines_;
};

}  // namespace engine
