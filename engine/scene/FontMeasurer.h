// How the label learns the size of its text: whether a font file can be used, how wide a run
// of text is and how tall a line is. Headless builds measure by a fixed rule; the desktop
// plugs in real font metrics.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct FontSpec {
    // The font file's full path; empty for a system font.
    std::string fontPath;
    // The system font's name (may be empty: the default system font).
    std::string systemFontName;
    float fontSize = 12;
    bool bold = false;
};

class FontMeasurer {
public:
    virtual ~FontMeasurer() = default;

    virtual bool canUseFont(const std::string& fontFullPath) = 0;
    // Width of one line of UTF-8 text, in points.
    virtual float measureWidth(std::string_view text, const FontSpec& font) = 0;
    // The font's own distance between base lines, in points.
    virtual float defaultLineHeight(const FontSpec& font) = 0;
};

}  // namespace engine
