// Label sizes from the real fonts: the same font library the renderer draws with measures
// every line, so a label's content size is the size of what is drawn.
#pragma once

#include <memory>

#include "engine/render/FontLibrary.h"
#include "engine/scene/FontMeasurer.h"

namespace engine {

class TtfFontMeasurer : public FontMeasurer {
public:
    explicit TtfFontMeasurer(std::shared_ptr<FontLibrary> fonts);

    bool canUseFont(const std::string& fontFullPath) override;
    float measureWidth(std::string_view text, const FontSpec& font) override;
    float defaultLineHeight(const FontSpec& font) override;

    const std::shared_ptr<FontLibrary>& getFontLibrary() const { return fonts_; }

private:
    std::shared_ptr<FontLibrary> fonts_;
};

}  // namespace engine
