/*
 * Estimates text size from the character count and font size alone, and asks FileUtils whether a
 * font file exists.
 */
#include "engine/scene/HeadlessFontMeasurer.h"

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Code points, not bytes: "あ" counts once.
std::size_t countCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped; of E3 81 82 only E3
        // counts.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

}  // namespace

bool HeadlessFontMeasurer::canUseFont(const std::string& fontFullPath) {
    return FileUtils::getInstance()->isFileExist(fontFullPath);
}

// Five plain characters at size 20 measure 5 * 0.6 * 20 = 60.
float HeadlessFontMeasurer::measureWidth(std::string_view text, const FontSpec& font) {
    const float perCharacter = font.bold ? BOLD_CHARACTER_WIDTH : CHARACTER_WIDTH;
    return static_cast<float>(countCodePoints(text)) * perCharacter * font.fontSize;
}

float HeadlessFontMeasurer::defaultLineHeight(const FontSpec& font) {
    return LINE_HEIGHT * font.fontSize;
}

}  // namespace engine
