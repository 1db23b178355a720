/*
 * Tests how text is measured and drawn by the font library, and what it falls back on when a font
 * does not open or lacks glyphs. Each test makes its own library, so fonts or warnings remembered
 * by one cannot affect another. Widths are compared with each other or with the em size, not with
 * fixed numbers for the Latin font. Log capture shows that a fallback is reported once and not at
 * each use.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "engine/render/FontLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UniqueFolder.h"

namespace {

using engine::FontLibrary;

// Being the fallback itself, this font also gives the widths expected when another font fails to
// open.
const std::string kLatinFont = FontLibrary::DEFAULT_FALLBACK_FONT;

// Counts columns of the line picture that hold any ink.
int inkedColumns(SDL_Surface* line) {
    int columns = 0;
    for (int x = 0; x < line->w; ++x) {
        for (int y = 0; y < line->h; ++y) {
            // The pitch is in bytes, so the row is found on a byte pointer. Reading it as Uint32
            // afterwards requires a surface of four bytes per pixel.
            const auto* row = static_cast<const uint8_t*>(line->pixels) + y * line->pitch;
            Uint8 r, g, b, a;
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], line->format, &r, &g, &b, &a);
            if (a > 128) {
                ++columns;
                // One inked pixel settles the column, so a column counts once however much ink it
                // has.
                break;
            }
        }
    }
    return columns;
}

TEST(FontLibrary, MeasuresWithTheFontsOwnAdvances) {
    FontLibrary fonts;
    const float one = fonts.measureWidth("W", kLatinFont, 20, false);
    ASSERT_GT(one, 10);
    EXPECT_NEAR(fonts.measureWidth("WWWW", kLatinFont, 20, false), 4 * one, 1);
    // A proportional font: an i is narrower than a W, and twice the size is twice the width.
    EXPECT_LT(fonts.measureWidth("i", kLatinFont, 20, false), one / 2);
    EXPECT_NEAR(fonts.measureWidth("W", kLatinFont, 40, false), 2 * one, 1.5);
    // With the last argument true the same letter must come out wider.
    EXPECT_GT(fonts.measureWidth("W", kLatinFont, 20, true), one);
    EXPECT_EQ(fonts.measureWidth("", kLatinFont, 20, false), 0);
    EXPECT_GT(fonts.lineSkip(kLatinFont, 20, false), 20);
}

TEST(FontLibrary, JapaneseComesFromTheCjkFontWhereTheTitleFontHasNoGlyphs) {
    FontLibrary fonts;
    // A Japanese font draws kana a full em wide; without the CJK font they would be boxes.
    const float kana = fonts.measureWidth("あいう", kLatinFont, 30, false);
    // Three kana at size 30 make 3 * 30 = 90.
    EXPECT_NEAR(kana, 90, 3);
    SDL_Surface* line = fonts.renderLine("あいう", kLatinFont, 30, false);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->w, 90, 3);
    // The width alone would also fit an empty picture, so more than 50 of the roughly 90 columns
    // must hold ink.
    EXPECT_GT(inkedColumns(line), 50);
    // The caller owns the surface that renderLine returns.
    SDL_FreeSurface(line);

    // Mixed text sums the runs of both fonts.
    EXPECT_NEAR(fonts.measureWidth("Wあ", kLatinFont, 30, false),
                fonts.measureWidth("W", kLatinFont, 30, false) + 30, 3);
}

TEST(FontLibrary, AFontThatDoesNotOpenFallsBackWithOneLogLine) {
    const testing_support::UniqueFolder folder("escape-font");
    const std::string broken = (folder / "broken.ttf").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // font is tried.
    std::ofstream(broken) << "not a font";

    FontLibrary fonts;
    testing_support::LogCapture log;
    // Asking whether a font opens must not add log lines of its own, because the whole test allows
    // one in total.
    EXPECT_FALSE(fonts.canOpen(broken));
    EXPECT_FALSE(fonts.canOpen((folder / "missing.ttf").string()));
    EXPECT_TRUE(fonts.canOpen(kLatinFont));

    const float expected = fonts.measureWidth("Hello", kLatinFont, 24, false);
    EXPECT_FLOAT_EQ(fonts.measureWidth("Hello", broken, 24, false), expected);
    EXPECT_FLOAT_EQ(fonts.measureWidth("Hello", broken, 24, false), expected);
    // A new size of the same broken font falls back again, but must not repeat the message.
    EXPECT_FLOAT_EQ(fonts.measureWidth("Hello", broken, 30, false),
                    fonts.measureWidth("Hello", kLatinFont, 30, false));
    EXPECT_EQ(log.count("broken.ttf"), 1);
    // The system font (no path) is the fallback itself, said nothing about.
    EXPECT_FLOAT_EQ(fonts.measureWidth("Hello", "", 24, false), expected);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(FontLibrary, WithNoFontAtAllNothingIsDrawnAndItSaysSo) {
    FontLibrary fonts;
    // Both fallbacks and the CJK list are taken away, so no font is left to try after the title
    // font.
    fonts.setFallbackFonts("/nonexistent/regular.ttf", "/nonexistent/bold.ttf");
    fonts.setCjkFontPaths({});
    testing_support::LogCapture log;
    EXPECT_EQ(fonts.measureWidth("Hello", "/nonexistent/title.ttf", 24, false), 0);
    EXPECT_EQ(fonts.renderLine("Hello", "/nonexistent/title.ttf", 24, false), nullptr);
    EXPECT_TRUE(log.contains("no fallback font"));
}

TEST(FontLibrary, BrokenUtf8IsDrawnAsReplacementsNotReadPastTheEnd) {
    FontLibrary fonts;
    // These are the first two bytes of a three-byte character: "あ" is e3 81 82. A decoder trusting
    // the lead byte would read beyond the string.
    const std::string broken = std::string("A") + static_cast<char>(0xe3) + static_cast<char>(0x81);
    // The broken tail must take up some width, so it is replaced and not dropped.
    EXPECT_GT(fonts.measureWidth(broken, kLatinFont, 20, false),
              fonts.measureWidth("A", kLatinFont, 20, false));
    SDL_Surface* line = fonts.renderLine(broken, kLatinFont, 20, false);
    EXPECT_NE(line, nullptr);
    // SDL_FreeSurface accepts null, so a failed expectation above does not turn into a crash.
    SDL_FreeSurface(line);
}

}  // namespace
