// Opens and keeps the TrueType fonts that labels use, measures and draws lines of text with
// them. A character the font has no glyph for (CJK text in a Latin title font) is taken from a
// CJK font; a font file that cannot be opened falls back to an installed one with a log line.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
public:
    static constexpr const char* DEFAULT_FALLBACK_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DEFAULT_FALLBACK_BOLD_FONT =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Whether the file opens as a font (a missing or broken file does not).
    bool canOpen(const std::string& fontPath);

    // An empty path is the system font. Sizes are in points, one point a pixel.
    float measureWidth(std::string_view text, const std::string& fontPath, float size, bool bold);
    // The font's own line skip, never less than its ascent and descent in whole pixels, so that
    // a line box holds everything the font draws inside its stated box.
    float lineSkip(const std::string& fontPath, float size, bool bold);
    // One line in white on transparent (an ARGB8888 surface the caller frees), so the drawing
    // colour can tint it; null for an empty line or when no font opens at all. The picture holds
    // every glyph whole, those that reach past the font's ascent or descent too; its row
    // `*rowsAboveAscent` is the font's ascent line (0 unless a glyph stands above it).
    SDL_Surface* renderLine(std::string_view text, const std::string& fontPath, float size, bool bold,
                            int* rowsAboveAscent = nullptr);

    void setFallbackFonts(std::string regular, std::string bold);
    // Tried in order; the first that opens serves every CJK character.
    void setCjkFontPaths(std::vector<std::string> paths);
    static std::vector<std::string> defaultCjkFontPaths();

private:
    struct Faces {
        TTF_Font* primary = nullptr;  // null when not even the fallback opens
        TTF_Font* cjk = nullptr;      // null when no CJK font is installed
        int descent = 0;              // the primary's descent in whole pixels, rounded outward
    };
    struct Run {
        TTF_Font* font;
        std::string text;
    };

    const Faces& faces(const std::string& fontPath, float size, bool bold);
    TTF_Font* open(const std::string& path, int size, bool bold);
    TTF_Font* openFallback(int size, bool bold, std::string& path);
    int outwardDescent(const std::string& path, int size, bool bold);
    TTF_Font* openCjk(int size, bool bold);
    std::vector<Run> splitIntoRuns(std::string_view text, const Faces& faces) const;

    bool ttfReady_ = false;
    std::string fallbackRegular_ = DEFAULT_FALLBACK_FONT;
    std::string fallbackBold_ = DEFAULT_FALLBACK_BOLD_FONT;
    std::vector<std::string> cjkPaths_;
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> opened_;  // null: did not open
    std::map<std::tuple<std::string, int, bool>, Faces> faces_;
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
