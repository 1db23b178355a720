// A label's lines as the demo title shows them at its small window: the title font is a Japanese
// one whose stated descent is shallower than its Latin descenders. Every glyph is drawn whole
// (the underscore of "Hint_1" among them), and one line's descenders stay clear of the next.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <set>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/render/RenderFixture.h"

namespace {

using engine::Color4B;
using engine::Label;

// The demo title's font (fonts-ipafont-gothic); its descent is 0.12 em, its "j" goes to 0.2.
const char* kTitleFont = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
// The label sizes of the demo's screens at 360x640, and a few around them.
const float kSizes[] = {10, 12, 13, 14, 16, 18, 20, 24};

class LabelLinePictureTest : public render_testing::RenderFixture {
protected:
    // White text on black, the label's bottom left at (10, 10).
    Label* show(const std::string& text, float size, float lineHeightFactor = 1) {
        auto* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(Color4B(0, 0, 0, 255)));
        Label* label = Label::createWithTTF(text, kTitleFont, size);
        EXPECT_NE(label, nullptr);
        if (!label)
            return nullptr;
        label->setLineHeight(label->getLineHeight() * lineHeightFactor);
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setPosition(10, 10);
        scene->addChild(label);
        app_->runScene(scene);
        draw();
        return label;
    }

    bool inked(int x, int y) const { return pixel(x, y).r > 128; }

    int inkedPixels() const {
        int count = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                count += inked(x, y) ? 1 : 0;
        return count;
    }

    // The picture's rows (from the bottom) that hold any ink.
    std::set<int> inkedRows() const {
        std::set<int> rows;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (inked(x, y))
                    rows.insert(y);
        return rows;
    }
};

TEST_F(LabelLinePictureTest, EveryGlyphIsDrawnWhole) {
    ASSERT_EQ(TTF_Init(), 0);
    for (const float size : kSizes) {
        for (const char* text : {"Hint_1", "enjoy gyp", "Ëg"}) {
            ASSERT_NE(show(text, size), nullptr);
            // What the font draws of the line on its own: as many pixels of ink, give or take the
            // ones at the edge of the threshold, which blending may round either way.
            TTF_Font* font = TTF_OpenFont(kTitleFont, static_cast<int>(size));
            ASSERT_NE(font, nullptr);
            SDL_Surface* alone = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
            ASSERT_NE(alone, nullptr);
            int solid = 0;
            int faint = 0;
            for (int y = 0; y < alone->h; ++y) {
                for (int x = 0; x < alone->w; ++x) {
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(static_cast<const Uint32*>(alone->pixels)[y * alone->pitch / 4 + x],
                                alone->format, &r, &g, &b, &a);
                    solid += a > 140 ? 1 : 0;
                    faint += a > 116 ? 1 : 0;
                }
            }
            SDL_FreeSurface(alone);
            TTF_CloseFont(font);
            EXPECT_GE(inkedPixels(), solid) << "\"" << text << "\" at " << size;
            EXPECT_LE(inkedPixels(), faint) << "\"" << text << "\" at " << size;
        }
    }
    TTF_Quit();
}

// A line's box holds the font's own box, its ascent and descent, in whole pixels: what the font
// draws inside that box (an underscore, a kanji) stays inside its line, clear of the next.
TEST_F(LabelLinePictureTest, WhatTheFontDrawsInsideItsBoxStaysInsideTheLine) {
    for (const float size : kSizes) {
        for (const char* text : {"____", "字語国", "Hint_1"}) {
            Label* label = show(text, size);
            ASSERT_NE(label, nullptr);
            const std::set<int> rows = inkedRows();
            ASSERT_FALSE(rows.empty());
            const int top = 10 + static_cast<int>(label->getContentSize().height);
            EXPECT_GE(*rows.begin(), 10) << "\"" << text << "\" at " << size << " reaches below its line";
            EXPECT_LT(*rows.rbegin(), top) << "\"" << text << "\" at " << size << " reaches above its line";
        }
    }
}

// SDL_ttf draws a glyph that stands above the font's ascent (the ring of an Å at some sizes)
// by moving the whole line down in its picture: the line is drawn with its baseline where any
// other line of the label has it.
TEST_F(LabelLinePictureTest, AGlyphAboveTheAscentLeavesTheBaselineWhereItIs) {
    for (const float size : kSizes) {
        ASSERT_NE(show("xH", size), nullptr);
        const int baseline = *inkedRows().begin();
        ASSERT_NE(show("ÅH", size), nullptr);
        EXPECT_EQ(*inkedRows().begin(), baseline) << "at " << size;
    }
}

// Latin descenders reach below the font's box; over capitals and ascenders they still leave a
// clear row, at the font's line height and the alerts' 1.05 times it.
TEST_F(LabelLinePictureTest, DescendersStayClearOfTheNextLine) {
    for (const float size : kSizes) {
        for (const float factor : {1.0f, 1.05f}) {
            Label* label = show("gyp_gyqp\nHkltHkbd", size, factor);
            ASSERT_NE(label, nullptr);
            ASSERT_EQ(label->getLines().size(), 2u);
            // The two lines' ink, one block each (every glyph here is one stroke high).
            const std::set<int> rows = inkedRows();
            ASSERT_FALSE(rows.empty());
            int blocks = 1;
            for (auto row = std::next(rows.begin()); row != rows.end(); ++row)
                blocks += *row != *std::prev(row) + 1 ? 1 : 0;
            EXPECT_EQ(blocks, 2) << "at " << size << " with " << factor << " times the line height";
        }
    }
}

}  // namespace
