/*
 * Loads small atlas files into the shared SpriteFrameCache and checks the frames, textures and log
 * lines that result. Each test starts with empty frame and texture caches from the fixture, loads
 * its atlases by bare file name through the fixture's search paths, then looks frames up by name.
 * Failures are checked twice, by the answer of the call and by the captured log. The last tests
 * cover removal, both of one atlas among several and of frames that are still in use.
 */
#include <gtest/gtest.h>

#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/SceneFixtures.h"

using namespace engine;

namespace {

// Adds nothing of its own; the name groups the tests, while the set-up and `logs_` come from the
// base class.
class SpriteFrameCacheTest : public testing_support::SceneFixture {};

TEST_F(SpriteFrameCacheTest, ReadsBothAtlasFormsWithTheirGeometry) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("later.plist"));

    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size originalSize;
    };
    // The rects give width and height as they are before rotation: "close.png" is 10 by 16 inside
    // an original of 16 by 16, even though it is stored rotated. "item_3_copy.png" must answer
    // exactly what "item_3.png" does.
    const Case cases[] = {
        {"back_1.png", Rect(0, 0, 40, 30), false, Vec2(0, 0), Size(40, 30)},
        {"close.png", Rect(40, 0, 10, 16), true, Vec2(1, -2), Size(16, 16)},
        {"item_3.png", Rect(2, 4, 20, 24), true, Vec2(-1, 2), Size(24, 30)},
        {"item_3_copy.png", Rect(2, 4, 20, 24), true, Vec2(-1, 2), Size(24, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = cache->getSpriteFrameByName(c.name);
        // Ends the test on a missing frame, since the checks below go through the pointer.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), c.rect);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffset(), c.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.originalSize);
    }
}

TEST_F(SpriteFrameCacheTest, TakesTheTextureFromTheMetadataOrFromTheCaller) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.plist"));
    Texture2D* texture = cache->getSpriteFrameByName("back_1.png")->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(64, 32));
    // The frame must share the texture held by the texture cache, not carry a second one of the
    // same size.
    EXPECT_EQ(texture, TextureCache::getInstance()->getTextureForKey("ui.png"));

    // The picture named by the caller wins over the one in the atlas: 12 by 20 is the size of
    // "button.png".
    ASSERT_TRUE(cache->addSpriteFramesWithFile("later.plist", "button.png"));
    Texture2D* given = cache->getSpriteFrameByName("item_3.png")->getTexture();
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->getContentSize(), Size(12, 20));
}

// Loading still answers true when only the picture is missing. The frame's texture is then null,
// so code that takes it from a frame must allow for that.
TEST_F(SpriteFrameCacheTest, MissingAtlasPictureStillGivesSizedFramesAndALogLine) {
    // later.plist names "later.png", which is not there: headless frames need only the atlas.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("later.plist"));
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("item_3.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), nullptr);
    EXPECT_EQ(frame->getOriginalSize(), Size(24, 30));
    EXPECT_TRUE(logs_.contains("later.png"));
}

// Looking a frame up by name logs a miss, while hasSpriteFrame asks silently; the count therefore
// stays at 1 after the second question.
TEST_F(SpriteFrameCacheTest, UnknownFrameAnswersNullWithALogLine) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("back_99.png"), nullptr);
    EXPECT_EQ(logs_.count("back_99.png"), 1);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("back_99.png"));
    EXPECT_EQ(logs_.count("back_99.png"), 1);
}

// A refused file must not be marked as loaded either, and the final count of 0 shows that none of
// the four left frames behind.
TEST_F(SpriteFrameCacheTest, BrokenAtlasesAreRefusedWithALogLine) {
    struct Case {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.plist", "not found"},
        {"truncated.plist", "cannot be read"},
        {"arrayroot.plist", "cannot be read"},
        {"noframes.plist", "no \"frames\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this, a line logged for an earlier file, such as the first "cannot be read",
        // could satisfy the check for the next one.
        logs_.clear();
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.file));
        EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(c.file));
        EXPECT_TRUE(logs_.contains(c.logged)) << "log lines: " << logs_.lines().size();
    }
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
}

// One bad entry does not fail the atlas: the load answers true, "good.png" is there, and each of
// the three skipped entries is named in the log.
TEST_F(SpriteFrameCacheTest, MalformedFramesAreSkippedAndTheRestLoaded) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("badframe.plist"));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("good.png"));
    for (const char* name : {"garbled.png", "negative.png", "notadict.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame(name));
        // The name is looked for with its quotation marks, as the log line writes it.
        EXPECT_TRUE(logs_.contains(std::string("\"") + name + "\""));
    }
}

// Frames are shared by name across atlases, so removal has to go by which atlas supplied the
// present frame and not by the name alone.
TEST_F(SpriteFrameCacheTest, RemovingAnAtlasDropsOnlyTheFramesItStillOwns) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.plist"));
    // A later atlas replaces "close.png"; removing the first atlas must keep the replacement.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("replacement.plist"));
    // Losing one of its frames to a later atlas does not make the first atlas count as unloaded.
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("ui.plist"));

    cache->removeSpriteFramesFromFile("ui.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("ui.plist"));
    EXPECT_FALSE(cache->hasSpriteFrame("back_1.png"));
    ASSERT_TRUE(cache->hasSpriteFrame("close.png"));
    // The 8 by 8 rect belongs to the replacement; the frame from "ui.plist" would answer (40, 0,
    // 10, 16).
    EXPECT_EQ(cache->getSpriteFrameByName("close.png")->getRect(), Rect(0, 0, 8, 8));

    // Loaded again after removal, it is read anew.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.plist"));
    EXPECT_TRUE(cache->hasSpriteFrame("back_1.png"));
}

TEST_F(SpriteFrameCacheTest, AFrameInUseOutlivesItsRemovalFromTheCache) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.plist"));
    // This reference keeps the frame alive once the cache drops its own; a plain pointer could
    // dangle after the next line.
    RefPtr<SpriteFrame> held(cache->getSpriteFrameByName("back_1.png"));
    cache->removeSpriteFrames();
    EXPECT_EQ(held->getRect(), Rect(0, 0, 40, 30));
    ASSERT_NE(held->getTexture(), nullptr);
    // 64 is the width of "ui.png", so the surviving frame still reaches its own texture.
    EXPECT_EQ(held->getTexture()->getPixelsWide(), 64);
}

}  // namespace
