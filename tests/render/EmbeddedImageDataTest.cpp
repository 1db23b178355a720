/*
 * Checks that picture data carried as text is decoded back to the same bytes, and that a particle
 * system draws with it. The two helpers build the input in reverse order of decoding: gzip first,
 * then base64. The plain test compares decoded bytes from a table of good and damaged texts. The
 * fixture test writes a particle file holding a red picture, runs it for half a second and counts
 * pixel colours.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EmbeddedImageData.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "tests/render/RenderFixture.h"

namespace {

using engine::EmbeddedImageData;

// Packs three bytes into 24 bits and emits four characters of six bits each, from the top down.
// For example 0x89, 'P', 'N' gives 0x89504E, split into 34, 21, 1 and 14, which reads "iVBO".
std::string toBase64(const std::vector<uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t chunk = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                               (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += alphabet[(chunk >> 18) & 63];
        text += alphabet[(chunk >> 12) & 63];
        // A short last group is padded with '='. The 14-byte picture below leaves two bytes over,
        // so its text ends in three characters and one '='.
        text += i + 1 < bytes.size() ? alphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[chunk & 63] : '=';
        // A break follows the group starting at byte 54, the 19th of its line, so a line holds 57
        // bytes as 76 characters.
        if (i % 57 == 54)
            text += '\n';  // designers' tools wrap the text
    }
    return text;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // One call is enough to finish, because the buffer is at least as large as deflateBound asks
    // for.
    deflate(&stream, Z_FINISH);
    // Drops the part of the buffer that was not written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(EmbeddedImageData, ReadsGzippedAndPlainAndRefusesBrokenData) {
    // Only begins like a PNG. That is enough here, since the results are compared as bytes and
    // never opened as a picture.
    const std::vector<uint8_t> picture = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<uint8_t> zipped = gzip(picture);
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint8_t> expected;
    };
    // Half of the stream keeps the gzip header but loses the trailer, so the result must be empty
    // and not the part that could be unpacked.
    std::vector<uint8_t> cut(zipped.begin(), zipped.begin() + static_cast<long>(zipped.size() / 2));
    const Case cases[] = {
        {"gzipped", toBase64(zipped), picture},
        {"not compressed", toBase64(picture), picture},
        {"gzip cut short", toBase64(cut), {}},
        {"not base64", "ab$cd", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmbeddedImageData::decode(c.text), c.expected) << c.name;
}

class EmbeddedParticleTest : public render_testing::RenderFixture {};

TEST_F(EmbeddedParticleTest, AParticleFileCarryingItsPictureDrawsThatPicture) {
    const std::string red =
        writePicture("red.png", 8, 8, [](int, int) { return engine::Color4B(255, 0, 0, 255); });
    engine::ValueMap file = whiteParticleFile();
    // With no spread in angle, speed or x, the particles rise in one narrow column above the
    // emitter, well inside the rectangle counted below.
    for (const char* steady : {"angleVariance", "speedVariance", "sourcePositionVariancex"})
        file[steady] = engine::Value(0);
    // Equal start and finish sizes keep the particles 12 wide for their whole life.
    file["startParticleSize"] = engine::Value(12);
    file["finishParticleSize"] = engine::Value(12);
    // The test writes no file of this name, so red pixels can only come from the embedded data.
    file["textureFileName"] = engine::Value("missing_picture.png");
    file["textureImageData"] =
        engine::Value(toBase64(gzip(engine::FileUtils::getInstance()->getDataFromFile(red))));
    const std::string plist = folder() + "embedded.plist";
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeToFile(file, plist));

    auto* scene = engine::Scene::create();
    auto* particles = engine::ParticleSystemQuad::create(plist);
    ASSERT_NE(particles, nullptr);
    particles->setPosition(100, 100);
    scene->addChild(particles);
    app_->runScene(scene);
    app_->advance(0.5f);
    draw();
    int redPixels = 0;
    int whitePixels = 0;
    // The emitter is at (100, 100) and the speed is 60, so after half a second the particles have
    // climbed about 30 points.
    for (int y = 90; y < 150; ++y) {
        for (int x = 80; x < 120; ++x) {
            const engine::Color4B colour = pixel(x, y);
            // Red needs low green and white needs high green, so a pixel with green from 60 to 200
            // counts as neither.
            if (colour.r > 200 && colour.g < 60)
                ++redPixels;
            if (colour.r > 200 && colour.g > 200)
                ++whitePixels;
        }
    }
    EXPECT_GT(redPixels, 50) << "drawn with the picture inside the file";
    EXPECT_EQ(whitePixels, 0) << "not with the soft white dots";
}

}  // namespace
