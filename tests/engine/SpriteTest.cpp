/*
 * Checks how a Sprite takes its size, texture and placement from an atlas frame, a picture file or
 * a bare rectangle, and what it does when the source is missing. Each test starts with the
 * "ui.plist" atlas loaded, creates a sprite and compares its geometry, often after switching it to
 * another frame or texture. Creating from an unknown source gives null, whereas switching an
 * existing sprite to one leaves it as it was.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/SceneFixtures.h"

using namespace engine;

namespace {

class SpriteTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first: it sets the search paths on which the atlas is found,
        // and it empties the caches, which would drop frames loaded before it. If the load fails,
        // the fatal assertion keeps the test body from running.
        SceneFixture::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui.plist"));
    }
};

// The content size is the original 16 by 16, not the trimmed 10 by 16. The offset is half the
// trimmed space plus the frame's own offset: (16 - 10) / 2 + 1 = 4 across and (16 - 16) / 2 - 2 =
// -2 up.
TEST_F(SpriteTest, FrameSpriteTakesTheUntrimmedSizeAndSitsOnItsCentre) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("close.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(sprite->getTextureRect(), Rect(40, 0, 10, 16));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    // Trimmed 3 px on each side, then moved by the frame's offset (1, -2).
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(4, -2));
    EXPECT_TRUE(sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("close.png")));
    EXPECT_NE(sprite->getTexture(), nullptr);
}

TEST_F(SpriteTest, UnknownFrameNameGivesNullAndALogLine) {
    EXPECT_EQ(Sprite::createWithSpriteFrameName("sup_404.png"), nullptr);
    EXPECT_TRUE(logs_.contains("sup_404.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, SetSpriteFrameFollowsTheNewSizeAndKeepsPlacement) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("back_1.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Vec2(100, 50));
    sprite->setScale(2, 0.5f);
    sprite->setAnchorPoint(Vec2(0, 1));

    sprite->setSpriteFrame("close.png");
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 50));
    EXPECT_EQ(sprite->getScaleX(), 2);
    EXPECT_EQ(sprite->getScaleY(), 0.5f);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 1));
    // The size of 16 by 16 scaled by (2, 0.5) gives 32 by 8. The anchor (0, 1) pins the upper left
    // corner to (100, 50), so the box starts at y = 50 - 8 = 42.
    EXPECT_EQ(sprite->getBoundingBox(), Rect(100, 42, 32, 8));
}

TEST_F(SpriteTest, SetSpriteFrameWithAnUnknownNameChangesNothing) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("back_1.png");
    ASSERT_NE(sprite, nullptr);
    SpriteFrame* before = sprite->getSpriteFrame();
    sprite->setSpriteFrame("nothing.png");
    // The cast selects the overload that takes a frame rather than a name.
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(sprite->getSpriteFrame(), before);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_TRUE(logs_.contains("nothing.png"));
}

// Without a texture the size is zero until a rect is set. Centred on (50, 50), a rect of 30 by 10
// then starts at (50 - 15, 50 - 5) = (35, 45).
TEST_F(SpriteTest, TexturelessSpriteIsARectangleOfItsColour) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    sprite->setTextureRect(Rect(0, 0, 30, 10));
    sprite->setColor(Color3B(240, 240, 240));
    sprite->setPosition(Vec2(50, 50));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
    EXPECT_EQ(sprite->getBoundingBox(), Rect(35, 45, 30, 10));
    EXPECT_EQ(sprite->getDisplayedColor(), Color3B(240, 240, 240));
    EXPECT_EQ(sprite->getTextureFilename(), "");
}

TEST_F(SpriteTest, FileSpritesAreSizedFromThePictureHeader) {
    Sprite* sprite = Sprite::create("button.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(12, 20));

    // A new texture also resets the rect to the whole picture, so the sprite grows from 12 by 20
    // to 64 by 32.
    sprite->setTexture("ui.png");
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 64, 32));

    // A picture that cannot be loaded keeps the former texture's size and leaves a log line.
    sprite->setTexture("absent.png");
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_TRUE(logs_.contains("absent.png"));
}

TEST_F(SpriteTest, MissingOrBrokenPictureFileGivesNull) {
    // A plist is not a picture.
    for (const char* file : {"absent.png", "ui.plist", ""}) {
        SCOPED_TRACE(file);
        // Cleared for each name so that every failure has to write a line of its own.
        logs_.clear();
        EXPECT_EQ(Sprite::create(file), nullptr);
        EXPECT_FALSE(logs_.lines().empty());
    }
}

TEST_F(SpriteTest, GetSpriteFrameOfAFileSpriteCanBeShownAgain) {
    // Frame animations restore the frame shown before they ran.
    Sprite* sprite = Sprite::create("button.png");
    ASSERT_NE(sprite, nullptr);
    // Holds the frame while the sprite shows another one; otherwise nothing here would guarantee
    // that it still exists when it is put back.
    RefPtr<SpriteFrame> original(sprite->getSpriteFrame());
    sprite->setSpriteFrame("back_1.png");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    sprite->setSpriteFrame(original.get());
    EXPECT_EQ(sprite->getContentSize(), Size(12, 20));
    // The texture has to come back too: the atlas frame shown in between lies on "ui.png", which
    // is 64 by 32.
    EXPECT_EQ(sprite->getTexture()->getContentSize(), Size(12, 20));
}

}  // namespace
