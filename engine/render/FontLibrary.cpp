#include "engine/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Decodes one UTF-8 character at `index` and moves past it; broken bytes read as U+FFFD.
char32_t nextCodepoint(std::string_view text, std::size_t& index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xe  ? 3
                 : (lead >> 3) == 0x1e ? 4
                                       : 0;
    // Just one byte is skipped, so a loop over the text keeps moving and picks up again at the
    // next whole character.
    if (length == 0 || index + length > text.size()) {
        ++index;
        return 0xfffd;
    }
    // The lead byte keeps its low 5, 4 or 3 bits for lengths 2, 3 and 4. The bytes C3 A9 give 3,
    // then (3 << 6) | 0x29 = 0xE9.
    char32_t codepoint = length == 1 ? lead : lead & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[index + i]);
        if ((next & 0xc0) != 0x80) {
            ++index;
            return 0xfffd;
        }
        codepoint = (codepoint << 6) | (next & 0x3f);
    }
    index += length;
    return codepoint;
}

// 23.5 becomes 24, while zero, negative and tiny sizes become 1.
int pointSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

// A size at which a font's metrics in whole pixels are its design's to a thousandth of an em.
constexpr int kMetricsSize = 1000;

// The rows SDL_ttf added above a run's ascent: its picture grows at the bottom to the deepest
// glyph and at the top to the tallest, which moves the baseline down by as much.
int rowsAddedAbove(TTF_Font* font, std::string_view text, const SDL_Surface& glyphs) {
    int deepest = 0;
    for (std::size_t index = 0; index < text.size();) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, nextCodepoint(text, index), &minX, &maxX, &minY, &maxY, &advance) == 0)
            deepest = std::max(deepest, -minY);
    }
    const int below = std::max(TTF_FontHeight(font), TTF_FontAscent(font) + deepest);
    return std::clamp(glyphs.h - below, 0, std::max(0, glyphs.h - TTF_FontHeight(font)));
}

}  // namespace

FontLibrary::FontLibrary() : cjkPaths_(defaultCjkFontPaths()) {
    // The font engine counts its users, so each library holds one start and one quit.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        log("font: the font engine did not start: %s", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed before the font engine quits. Null entries are files that did not
    // open.
    for (auto& [key, font] : opened_) {
        if (font)
            TTF_CloseFont(font);
    }
    if (ttfReady_)
        TTF_Quit();
}

std::vector<std::string> FontLibrary::defaultCjkFontPaths() {
    return {
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    };
}

void FontLibrary::setFallbackFonts(std::string regular, std::string bold) {
    fallbackRegular_ = std::move(regular);
    fallbackBold_ = std::move(bold);
    // Remembered pairs may hold the old fonts. The handles in opened_ can stay, since their keys
    // name the file they came from.
    faces_.clear();
}

void FontLibrary::setCjkFontPaths(std::vector<std::string> paths) {
    cjkPaths_ = std::move(paths);
    faces_.clear();
}

TTF_Font* FontLibrary::open(const std::string& path, int size, bool bold) {
    if (!ttfReady_ || path.empty())
        return nullptr;
    // Bold is part of the key because the style is set on the handle itself and would otherwise
    // show in regular text too.
    const auto key = std::make_tuple(path, size, bold);
    if (auto found = opened_.find(key); found != opened_.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (font && bold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // A failure is stored as null, so a missing file is tried once for a given size and style and
    // not at each draw.
    opened_[key] = font;
    return font;
}

bool FontLibrary::canOpen(const std::string& fontPath) {
    return open(fontPath, 12, false) != nullptr;
}

TTF_Font* FontLibrary::openFallback(int size, bool bold, std::string& path) {
    // A bold system font is the bold face when installed, else the regular one made bold.
    if (bold) {
        if (TTF_Font* font = open(fallbackBold_, size, false)) {
            path = fallbackBold_;
            return font;
        }
    }
    path = fallbackRegular_;
    return open(fallbackRegular_, size, bold);
}

int FontLibrary::outwardDescent(const std::string& path, int size, bool bold) {
    // SDL_ttf rounds the descent toward the baseline (1 pixel for 1.7): read at a large size and
    // scaled, it is rounded away from it, as the ascent is.
    TTF_Font* large = open(path, kMetricsSize, bold);
    if (!large)
        return 0;
    const double perPoint = -static_cast<double>(TTF_FontDescent(large)) / kMetricsSize;
    return std::max(0, static_cast<int>(std::ceil(perPoint * size - 1e-6)));
}

TTF_Font* FontLibrary::openCjk(int size, bool bold) {
    for (const std::string& path : cjkPaths_) {
        if (TTF_Font* font = open(path, size, bold))
            return font;
    }
    return nullptr;
}

const FontLibrary::Faces& FontLibrary::faces(const std::string& fontPath, float size, bool bold) {
    const int points = pointSize(size);
    const auto key = std::make_tuple(fontPath, points, bold);
    if (auto found = faces_.find(key); found != faces_.end())
        return found->second;

    Faces made;
    std::string primaryPath = fontPath;
    if (!fontPath.empty()) {
        made.primary = open(fontPath, points, bold);
        if (!made.primary && reportedMissing_.insert(fontPath).second) {
            log("font: cannot open %s; drawing its text with %s", fontPath.c_str(), fallbackRegular_.c_str());
        }
    }
    if (!made.primary)
        made.primary = openFallback(points, bold, primaryPath);
    if (!made.primary && reportedMissing_.insert(fallbackRegular_).second) {
        log("font: no fallback font at %s; text is not drawn", fallbackRegular_.c_str());
    }
    if (made.primary) {
        const bool styledBold = (TTF_GetFontStyle(made.primary) & TTF_STYLE_BOLD) != 0;
        made.descent = outwardDescent(primaryPath, points, styledBold);
    }
    made.cjk = openCjk(points, bold);
    return faces_.emplace(key, made).first->second;
}

std::vector<FontLibrary::Run> FontLibrary::splitIntoRuns(std::string_view text, const Faces& faces) const {
    std::vector<Run> runs;
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t start = index;
        const char32_t codepoint = nextCodepoint(text, index);
        // The primary font keeps the characters it has and also those that neither font has. It
        // must not be null, which both callers check before they split.
        TTF_Font* font = faces.primary;
        // Characters outside the basic plane are asked of the font as they are; SDL_ttf answers
        // for the full range.
        if (faces.cjk && !TTF_GlyphIsProvided32(faces.primary, codepoint) &&
            TTF_GlyphIsProvided32(faces.cjk, codepoint)) {
            font = faces.cjk;
        }
        // Neighbours in the same font share a run: two Latin letters, a kana and another Latin
        // letter can give three runs.
        if (runs.empty() || runs.back().font != font)
            runs.push_back({font, {}});
        runs.back().text.append(text.substr(start, index - start));
    }
    return runs;
}

float FontLibrary::measureWidth(std::string_view text, const std::string& fontPath, float size, bool bold) {
    const Faces& found = faces(fontPath, size, bold);
    if (!found.primary || text.empty())
        return 0;
    int total = 0;
    for (const Run& run : splitIntoRuns(text, found)) {
        int width = 0;
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &width, nullptr) == 0)
            total += width;
    }
    return static_cast<float>(total);
}

float FontLibrary::lineSkip(const std::string& fontPath, float size, bool bold) {
    const Faces& found = faces(fontPath, size, bold);
    if (!found.primary)
        return size * 1.2f;
    return static_cast<float>(
        std::max(TTF_FontLineSkip(found.primary), TTF_FontAscent(found.primary) + found.descent));
}

SDL_Surface* FontLibrary::renderLine(std::string_view text, const std::string& fontPath, float size,
                                     bool bold, int* rowsAboveAscent) {
    if (rowsAboveAscent)
        *rowsAboveAscent = 0;
    const Faces& found = faces(fontPath, size, bold);
    if (!found.primary || text.empty())
        return nullptr;
    struct Drawn {
        SDL_Surface* glyphs;  // null when the run drew nothing
        int baseline;         // the baseline's row in `glyphs`
        int width;
    };
    std::vector<Drawn> drawn;
    const SDL_Color white{255, 255, 255, 255};
    int ascent = 0;
    int baseline = 0;
    int width = 0;
    for (const Run& run : splitIntoRuns(text, found)) {
        Drawn piece{TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white), TTF_FontAscent(run.font), 0};
        TTF_SizeUTF8(run.font, run.text.c_str(), &piece.width, nullptr);
        if (piece.glyphs)
            piece.baseline += rowsAddedAbove(run.font, run.text, *piece.glyphs);
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        baseline = std::max(baseline, piece.baseline);
        width += piece.width;
        drawn.push_back(piece);
    }
    // Runs of two fonts share the baseline; the picture reaches down to the deepest glyph.
    int height = baseline + found.descent;
    for (const Drawn& piece : drawn) {
        if (piece.glyphs)
            height = std::max(height, baseline - piece.baseline + piece.glyphs->h);
    }
    SDL_Surface* line = width > 0 && height > 0
                            ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                            : nullptr;
    if (line)
        SDL_FillRect(line, nullptr, 0);
    int x = 0;
    for (const Drawn& piece : drawn) {
        if (piece.glyphs && line) {
            SDL_SetSurfaceBlendMode(piece.glyphs, SDL_BLENDMODE_NONE);
            SDL_Rect place{x, baseline - piece.baseline, piece.glyphs->w, piece.glyphs->h};
            SDL_BlitSurface(piece.glyphs, nullptr, line, &place);
        }
        if (piece.glyphs)
            SDL_FreeSurface(piece.glyphs);
        x += piece.width;
    }
    if (line && rowsAboveAscent)
        *rowsAboveAscent = baseline - ascent;
    return line;
}

}  // namespace engine
