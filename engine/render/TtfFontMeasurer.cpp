/*
 * Passes each measuring question on to the shared font library, splitting the font spec into path,
 * size and bold flag, and keeps no results of its own.
 */
#include "engine/render/TtfFontMeasurer.h"

namespace engine {

TtfFontMeasurer::TtfFontMeasurer(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}

bool TtfFontMeasurer::canUseFont(const std::string& fontFullPath) {
    return fonts_->canOpen(fontFullPath);
}

float TtfFontMeasurer::measureWidth(std::string_view text, const FontSpec& font) {
    return fonts_->measureWidth(text, font.fontPath, font.fontSize, font.bold);
}

float TtfFontMeasurer::defaultLineHeight(const FontSpec& font) {
    return fonts_->lineSkip(font.fontPath, font.fontSize, font.bold);
}

}  // namespace engine
