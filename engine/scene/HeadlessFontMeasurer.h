// The measurer used without a font renderer: every character is 0.6 of the font size wide
// (bold ones 0.65), a line is 1.2 font sizes tall, and a font file can be used when it exists.
// Deterministic, so layouts can be asserted exactly in tests.
#pragma once

#include "engine/scene/FontMeasurer.h"

namespace engine {

class HeadlessFontMeasurer : public FontMeasurer {
public:
    static constexpr float CHARACTER_WIDTH = 0.6f;
    static constexpr float BOLD_CHARACTER_WIDTH = 0.65f;
    static constexpr float LINE_HEIGHT = 1.2f;

    bool canUseFont(const std::string& fontFullPath) override;
    float measureWidth(std::string_view text, const FontSpec& font) override;
    float defaultLineHeight(const FontSpec& font) override;
};

}  // namespace engine
