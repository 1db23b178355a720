/*
 * Checks how a texture's size is read from the first bytes of a PNG, and how the texture cache
 * loads, shares and forgets files. An asynchronous request goes through two stages: the loading
 * thread does its part and posts the result, then the scheduler runs the callbacks on the main
 * thread. The tests drive both stages by hand, so they can look at the cache before, between and
 * after them. The cache tests work on the shared TextureCache and Director instances, within the
 * fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/SceneFixtures.h"

using namespace engine;

namespace {

class TextureCacheTest : public testing_support::SceneFixture {
protected:
    // Lets the loading thread finish, then runs the main-thread work it posted.
    static void deliverAsyncLoads() {
        // The wait has to come first: a result posted after the queue has run would stay in it,
        // and the caller would see no callback.
        TextureCache::getInstance()->waitForAsyncLoads();
        Director::getInstance()->getScheduler()->runFunctionsPostedToMainThread();
    }
};

// Builds only the start of a PNG: the 8-byte signature, the length and name of the IHDR chunk (8
// bytes) and its 13 bytes of content, 29 in all. There is no checksum and no pixel data, so a
// reader that needs more than the header would refuse it.
std::vector<uint8_t> pngHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG numbers are big-endian, so the highest byte goes first: 640 is written as 00 00 02 80.
    for (uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    // Bit depth 8 and colour type 6 (RGBA) make four channels of 8 bits, the 32 bits per pixel
    // expected below. The zeros are compression, filter and interlace method.
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
    return bytes;
}

TEST(Texture2DTest, ReadsTheSizeFromThePngHeaderOnly) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool valid;
        int wide;
        int high;
    };
    std::vector<uint8_t> wrongSignature = pngHeader(4, 4);
    wrongSignature[1] = 'J';
    std::vector<uint8_t> truncated = pngHeader(4, 4);
    // Twenty bytes end right after the width, so the height is missing although the signature and
    // chunk name are intact.
    truncated.resize(20);
    // PNG allows sizes from 1 to 2147483647. 0x80000000 is one above that and would turn negative
    // in an int.
    const Case cases[] = {
        {"rgba", pngHeader(640, 480), true, 640, 480},
        {"one pixel", pngHeader(1, 1), true, 1, 1},
        {"zero width", pngHeader(0, 10), false, 0, 0},
        {"beyond the format's limit", pngHeader(0x80000000u, 1), false, 0, 0},
        {"wrong signature", wrongSignature, false, 0, 0},
        {"truncated header", truncated, false, 0, 0},
        {"empty", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int wide = 0, high = 0, bits = 0;
        EXPECT_EQ(Texture2D::readPngSize(c.bytes, wide, high, bits), c.valid);
        // The sizes are compared for valid headers only; what a refused header leaves in them is
        // not fixed here.
        if (c.valid) {
            EXPECT_EQ(wide, c.wide);
            EXPECT_EQ(high, c.high);
            EXPECT_EQ(bits, 32);
        }
        // Creating a texture must accept and refuse the same bytes as the header check does.
        RefPtr<Texture2D> texture(Texture2D::createWithImageData(c.bytes, c.name));
        EXPECT_EQ(texture != nullptr, c.valid);
    }
    // This is a plain TEST without the fixture, so it clears the pool itself and carries no
    // autoreleased object into a later test.
    AutoreleasePool::getInstance().clear();
}

TEST_F(TextureCacheTest, LoadsEachFileOnceAndForgetsItOnRemoval) {
    auto* cache = TextureCache::getInstance();
    Texture2D* first = cache->addImage("ui.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage("ui.png"), first);
    // The full path must lead to the same entry as the short name, or one file would be held as
    // two textures.
    EXPECT_EQ(cache->addImage(testing_support::fixturePath("atlas/ui.png")), first);
    EXPECT_EQ(cache->getTextureCount(), 1u);

    const std::string info = cache->getCachedTextureInfo();
    EXPECT_NE(info.find("ui.png"), std::string::npos) << info;
    EXPECT_NE(info.find("64 x 32"), std::string::npos) << info;
    EXPECT_NE(info.find("1 textures"), std::string::npos) << info;

    cache->removeTextureForKey("ui.png");
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // Looking up a key does not load: it answers null even for a file that addImage has just read.
    EXPECT_EQ(cache->getTextureForKey("ui.png"), nullptr);

    cache->addImage("ui.png");
    cache->addImage("button.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncLoadCallsBackOnTheMainThreadInALaterFrame) {
    std::vector<Texture2D*> delivered;
    TextureCache::getInstance()->addImageAsync("button.png",
                                               [&](Texture2D* texture) { delivered.push_back(texture); });
    // Asked for again while the first request is still pending: both callbacks must be called, and
    // with the same texture.
    TextureCache::getInstance()->addImageAsync("button.png",
                                               [&](Texture2D* texture) { delivered.push_back(texture); });
    // This holds even if the loading thread has already finished, because the posted work has not
    // been run yet.
    EXPECT_TRUE(delivered.empty());

    deliverAsyncLoads();
    ASSERT_EQ(delivered.size(), 2u);
    ASSERT_NE(delivered[0], nullptr);
    EXPECT_EQ(delivered[0], delivered[1]);
    EXPECT_EQ(delivered[0]->getContentSize(), Size(12, 20));
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("button.png"), delivered[0]);

    // Cached already: still a later call, never inside addImageAsync.
    delivered.clear();
    TextureCache::getInstance()->addImageAsync("button.png",
                                               [&](Texture2D* texture) { delivered.push_back(texture); });
    EXPECT_TRUE(delivered.empty());
    deliverAsyncLoads();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_NE(delivered[0], nullptr);
}

TEST_F(TextureCacheTest, AsyncLoadOfABadFileCallsBackWithNull) {
    struct Case {
        const char* file;
    };
    const Case cases[] = {{"absent.png"}, {"ui.plist"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        bool called = false;
        // A marker that is never dereferenced. It is not null, so a null at the end can only have
        // come from the callback.
        Texture2D* result = reinterpret_cast<Texture2D*>(1);
        TextureCache::getInstance()->addImageAsync(c.file, [&](Texture2D* texture) {
            called = true;
            result = texture;
        });
        deliverAsyncLoads();
        EXPECT_TRUE(called);
        EXPECT_EQ(result, nullptr);
        EXPECT_TRUE(logs_.contains(c.file));
    }
}

TEST_F(TextureCacheTest, UnboundCallbacksAreDroppedButTheTextureIsCached) {
    bool called = false;
    TextureCache::getInstance()->addImageAsync("ui.png", [&](Texture2D*) { called = true; });
    // Unbinding comes before the posted work runs, while the callback is still waiting. It cancels
    // the call, not the load.
    TextureCache::getInstance()->unbindImageAsync("ui.png");
    deliverAsyncLoads();
    EXPECT_FALSE(called);
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey("ui.png"), nullptr);
}

TEST_F(TextureCacheTest, ALoadWhoseResultWasDroppedDoesNotBlockTheNextRequest) {
    bool first = false;
    TextureCache::getInstance()->addImageAsync("ui.png", [&](Texture2D*) { first = true; });
    // Waits without running the posted work, so the result is still queued when the reset comes.
    TextureCache::getInstance()->waitForAsyncLoads();
    // A reset between frames drops the posted result.
    Director::getInstance()->reset();
    Director::getInstance()->getScheduler()->runFunctionsPostedToMainThread();
    EXPECT_FALSE(first);

    Texture2D* second = nullptr;
    // If the cache still counted the lost load as under way, this request could join it and never
    // be answered.
    TextureCache::getInstance()->addImageAsync("ui.png", [&](Texture2D* texture) { second = texture; });
    deliverAsyncLoads();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getContentSize(), Size(64, 32));
}

TEST_F(TextureCacheTest, AsyncLoadsWhileFramesRunTouchNoTextureOffTheMainThread) {
    // Frames keep running, with textures taken and dropped, while the loading thread works: a
    // reference count touched there races with the main thread's (and asserts in debug builds).
    auto* cache = TextureCache::getInstance();
    // Two of the three files load and one does not, which gives the two thirds expected at the
    // end.
    const char* files[] = {"ui.png", "button.png", "missing.png"};
    int delivered = 0;
    int usable = 0;
    int asked = 0;
    for (int round = 0; round < 200; ++round) {
        for (const char* file : files) {
            ++asked;
            cache->addImageAsync(file, [&](Texture2D* texture) {
                ++delivered;
                if (texture && texture->getPixelsWide() > 0) {
                    // Takes and drops a reference on the main thread, to meet any count touched by
                    // the loading thread at the same moment.
                    RefPtr<Texture2D> held(texture);
                    ++usable;
                }
            });
        }
        // Every third round empties the cache completely, even while loads are pending; the others
        // drop only unused textures.
        if (round % 3 == 0)
            cache->removeAllTextures();
        else
            cache->removeUnusedTextures();
        Director::getInstance()->mainLoop(FRAME_LENGTH);
    }
    // Loads from the last rounds may still be under way when the loop ends, and their callbacks
    // write to this function's locals.
    deliverAsyncLoads();
    Director::getInstance()->mainLoop(FRAME_LENGTH);
    EXPECT_EQ(delivered, asked);
    // 200 rounds of 3 files ask 600 times, so 400 calls must bring a usable texture, whatever was
    // removed in between.
    EXPECT_EQ(usable, asked * 2 / 3);
}

}  // namespace
