/*
 * Draws a known pattern on an offscreen surface, saves it as a PNG and reads it back with
 * SDL_image, so the check does not depend on the engine's own decoder. It also covers input that
 * must be refused. The surface counts rows from the bottom and the file from the top, so both
 * directions are tested.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/render/OffscreenSurface.h"
#include "engine/render/PngWriter.h"
#include "tests/support/UniqueFolder.h"

namespace {

TEST(PngWriter, WritesAPictureThatReadsBackAsItWasDrawn) {
    auto canvas = engine::OffscreenSurface::create(40, 30);
    ASSERT_NE(canvas, nullptr);
    SDL_SetRenderDrawColor(canvas->getRenderer(), 10, 20, 30, 255);
    SDL_RenderClear(canvas->getRenderer());
    SDL_SetRenderDrawColor(canvas->getRenderer(), 200, 100, 50, 255);
    const SDL_Rect topLeft{0, 0, 10, 10};
    SDL_RenderFillRect(canvas->getRenderer(), &topLeft);
    SDL_RenderPresent(canvas->getRenderer());

    // Rows count from the bottom: the top-left square is at y 20..29.
    EXPECT_EQ(canvas->pixelAt(5, 25), engine::Color4B(200, 100, 50, 255));
    EXPECT_EQ(canvas->pixelAt(5, 5), engine::Color4B(10, 20, 30, 255));
    // The width is 40, so x ends at 39. A point outside the surface reads with alpha 0.
    EXPECT_EQ(canvas->pixelAt(40, 0).a, 0);

    const testing_support::UniqueFolder folder("escape-png-writer");
    const auto path = folder / "written.png";
    ASSERT_TRUE(canvas->savePng(path.string()));
    SDL_Surface* read = IMG_Load(path.string().c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->w, 40);
    EXPECT_EQ(read->h, 30);
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, whatever format the file was
    // loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    // Column 2 of row 2 from the top, inside the square. A file written upside down would show the
    // background 10, 20, 30 here.
    const auto* pixel = static_cast<const uint8_t*>(rgba->pixels) + 2 * rgba->pitch + 2 * 4;
    EXPECT_EQ(pixel[0], 200);
    EXPECT_EQ(pixel[1], 100);
    EXPECT_EQ(pixel[2], 50);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(read);
}

TEST(PngWriter, RefusesWhatItCannotWrite) {
    auto canvas = engine::OffscreenSurface::create(4, 4);
    // The folder does not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(canvas->savePng("/nonexistent-folder/deeper/shot.png"));
    EXPECT_TRUE(engine::PngWriter::encode(nullptr).empty());
    EXPECT_EQ(engine::OffscreenSurface::create(0, 10), nullptr);
}

}  // namespace
