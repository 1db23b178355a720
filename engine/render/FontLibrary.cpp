/*
 * Text goes through two steps: a font path, size and style are turned into a pair of open fonts,
 * and the text is then cut into runs that each use one of the two. Measuring and drawing share
 * both steps, so a drawn line is as wide as it was measured. Font handles are owned by opened_
 * until the library is destroyed; faces_ and the runs only borrow them.
 */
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

TTF_Font* FontLibrary::openFallback(int size, bool bold) {
    // A bold system font is the bold face when installed, else the regular one made bold.
    if (bold) {
        // Opened as not bold, because this file is meant to be bold by itself and the style would
        // thicken it again.
        if (TTF_Font* font = open(fallbackBold_, size, false))
            return font;
    }
    return open(fallbackRegular_, size, bold);
}

TTF_Font* FontLibrary::openCjk(int size, bool bold) {
    for (const std::string& path : cjkPaths_) {
        if (TTF_Font* font = open(path, size, bold))
            return font;
    }
    return nullptr;
}

// Picks the two fonts for a style and remembers them under the rounded size. The reference
// survives later insertions, as map entries do not move, but not a change of the fallback or CJK
// paths, which clears the map.
const FontLibrary::Faces& FontLibrary::faces(const std::string& fontPath, float size, bool bold) {
    const int points = pointSize(size);
    const auto key = std::make_tuple(fontPath, points, bold);
    if (auto found = faces_.find(key); found != faces_.end())
        return found->second;

    Faces made;
    if (!fontPath.empty()) {
        made.primary = open(fontPath, points, bold);
        // The insert succeeds only for a new path, so a missing font is logged once and not again
        // for other sizes.
        if (!made.primary && reportedMissing_.insert(fontPath).second) {
            log("font: cannot open %s; drawing its text with %s", fontPath.c_str(), fallbackRegular_.c_str());
        }
    }
    if (!made.primary)
        made.primary = openFallback(points, bold);
    if (!made.primary && reportedMissing_.insert(fallbackRegular_).second) {
        log("font: no fallback font at %s; text is not drawn", fallbackRegular_.c_str());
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
    // With no font at all, a size of 10 still gives a line step of 12, so layout can go on.
    return found.primary ? static_cast<float>(TTF_FontLineSkip(found.primary)) : size * 1.2f;
}

// Goes over the runs twice: first to find the size of the whole line, then to place each run's
// picture on one shared baseline.
SDL_Surface* FontLibrary::renderLine(std::string_view text, const std::string& fontPath, float size,
                                     bool bold) {
    const Faces& found = faces(fontPath, size, bold);
    if (!found.primary || text.empty())
        return nullptr;
    const std::vector<Run> runs = splitIntoRuns(text, found);
    int ascent = 0;
    int descent = 0;
    int width = 0;
    for (const Run& run : runs) {
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        // SDL_ttf reports the descent as a negative number, hence the changed sign.
        descent = std::max(descent, -TTF_FontDescent(run.font));
        int runWidth = 0;
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &runWidth, nullptr) == 0)
            width += runWidth;
    }
    if (width <= 0 || ascent + descent <= 0)
        return nullptr;
    SDL_Surface* line =
        SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!line)
        return nullptr;
    SDL_FillRect(line, nullptr, 0);
    int x = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (const Run& run : runs) {
        int runWidth = 0;
        TTF_SizeUTF8(run.font, run.text.c_str(), &runWidth, nullptr);
        if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white)) {
            // Copying without blending keeps the glyph edges white with their own alpha. Blended
            // onto clear pixels they would turn grey.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            // With ascents of 24 and 20, the second run starts 4 pixels lower, which brings both
            // baselines to row 24.
            SDL_Rect place{x, ascent - TTF_FontAscent(run.font), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, line, &place);
            SDL_FreeSurface(glyphs);
        }
        // The step is the measured width, as in measureWidth, and not the width of the glyph
        // picture.
        x += runWidth;
    }
    return line;
}

}  // namespace engine
