// Draws the engine demo's pictures into one atlas (one frame stored turned, as packing tools
// do) and writes its frames plist, a particle file and a click sound beside it.
//   demoart OUTPUT_DIR

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PngWriter.h"

namespace {

using engine::Value;
using engine::ValueMap;

// Four bytes in r, g, b, a order with no padding: writePicture copies whole rows of these as raw
// bytes, so a new, wider or reordered field would garble each picture.
struct Rgba {
    uint8_t r, g, b, a;
};

// A frame is drawn by a function of its own pixel (x right, y down) and placed in the atlas.
struct Frame {
    const char* name;
    int width;
    int height;
    int atlasX;
    int atlasY;
    // Width and height stay those of the upright picture even when this is set; in the atlas a
    // turned frame takes up height x width pixels instead.
    bool rotated;
    std::function<Rgba(int x, int y)> paint;
};

// Nothing checks the frames against this size or each other, so a position in main's table must
// keep its frame inside the square and clear of its neighbours.
constexpr int kAtlasSize = 512;

Rgba back(int /*x*/, int y) {
    // Multiplying before dividing keeps the integer gradient smooth: 60 at the top, 60 + 86 = 146
    // at y = 230, the last row above the floor.
    const auto shade = static_cast<uint8_t>(60 + y * 120 / 320);
    const bool floor = y > 230;
    return floor ? Rgba{120, 84, 50, 255}
                 : Rgba{static_cast<uint8_t>(shade / 2), static_cast<uint8_t>(shade / 2 + 20),
                        static_cast<uint8_t>(shade), 255};
}

Rgba door(int x, int y) {
    const bool frame = x < 6 || x >= 94 || y < 6;
    // The knob reaches at most 7 pixels from (80,90), so it stays clear of the frame, which starts
    // at x = 94.
    const bool knob = std::hypot(x - 80, y - 90) < 7;
    if (knob)
        return {230, 200, 60, 255};
    return frame ? Rgba{70, 40, 20, 255} : Rgba{150, 90, 45, 255};
}

Rgba key(int x, int y) {
    const bool ring = std::hypot(x - 14, y - 16) < 13 && std::hypot(x - 14, y - 16) > 6;
    // The shaft starts at x = 26, where the ring's outer edge still reaches on the middle rows, so
    // the two join without a gap.
    const bool shaft = x >= 26 && x < 62 && y >= 13 && y < 19;
    const bool teeth = (x >= 50 && x < 54 && y >= 19 && y < 26) || (x >= 57 && x < 61 && y >= 19 && y < 24);
    return ring || shaft || teeth ? Rgba{240, 200, 40, 255} : Rgba{0, 0, 0, 0};
}

Rgba star(int x, int y) {
    // Inside a five-pointed star: the polar radius against the star's outline at that angle.
    const double dx = x - 31.5, dy = 31.5 - y;
    // The arguments are swapped from the usual (y, x) so that the angle is 0 straight up and grows
    // clockwise, which puts one point of the star on top.
    const double angle = std::atan2(dx, dy);
    // atan2 is negative on the left half, hence the added full turn before fmod. The result runs
    // from 0 to 1 across each fifth: straight left is 270 degrees, 54 into its 72, so 0.75.
    const double sector = std::fmod(angle + 2 * M_PI, 2 * M_PI / 5) / (2 * M_PI / 5);
    // The radius is 30 at a tip (sector 0) and 12 in a notch (sector 0.5); at 0.75 it is 21. The
    // longest tip still fits the 64-pixel picture.
    const double outline = 12 + 18 * std::abs(1 - 2 * sector);
    return std::hypot(dx, dy) < outline ? Rgba{255, 230, 80, 255} : Rgba{0, 0, 0, 0};
}

Rgba button(int x, int y) {
    const bool edge = x < 3 || x >= 157 || y < 3 || y >= 53;
    return edge ? Rgba{255, 255, 255, 255} : Rgba{40, 150, 220, 255};
}

Rgba dot(int x, int y) {
    const double distance = std::hypot(x - 15.5, y - 15.5) / 16;
    // The corners lie about 1.37 radii out; without the clamp, squaring their negative value would
    // make them faintly visible again.
    const double alpha = std::max(0.0, 1 - distance);
    return {255, 255, 255, static_cast<uint8_t>(std::lround(255 * alpha * alpha))};
}

std::string rectText(int x, int y, int w, int h) {
    // Four ints of up to 11 characters, 9 of punctuation and the terminator come to 54, so the
    // text always fits. The braces are printed as they stand, as in {{190,170},{160,56}}.
    char text[64];
    std::snprintf(text, sizeof(text), "{{%d,%d},{%d,%d}}", x, y, w, h);
    return text;
}

std::string sizeText(int w, int h) {
    char text[32];
    std::snprintf(text, sizeof(text), "{%d,%d}", w, h);
    return text;
}

ValueMap particleFile() {
    ValueMap particle;
    const std::pair<const char*, double> numbers[] = {
        {"maxParticles", 60},
        {"duration", -1},
        {"emitterType", 0},
        {"angle", 90},
        {"angleVariance", 30},
        {"speed", 120},
        {"speedVariance", 30},
        {"gravityx", 0},
        {"gravityy", -60},
        {"particleLifespan", 1.5},
        {"particleLifespanVariance", 0.5},
        {"startParticleSize", 24},
        {"startParticleSizeVariance", 8},
        {"finishParticleSize", 6},
        {"finishParticleSizeVariance", 0},
        {"sourcePositionVariancex", 20},
        {"sourcePositionVariancey", 0},
        {"startColorRed", 1},
        {"startColorGreen", 0.8},
        {"startColorBlue", 0.3},
        {"startColorAlpha", 1},
        {"finishColorRed", 1},
        {"finishColorGreen", 0.2},
        {"finishColorBlue", 0.1},
        {"finishColorAlpha", 0},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 1},
    };
    for (const auto& [key, value] : numbers)
        particle[key] = Value(value);
    // Must match the name under which main writes the separate dot picture.
    particle["textureFileName"] = Value("engine_demo_dot.png");
    return particle;
}

bool writePicture(const std::vector<Rgba>& pixels, int width, int height, const std::string& path) {
    // RGBA32 means the bytes r, g, b, a in memory order on any processor, which is the layout of
    // Rgba.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    // Copied row by row because the surface's pitch may be longer than width * 4 bytes.
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, &pixels[y * width],
                    width * 4);
    }
    const bool written = engine::PngWriter::write(surface, path);
    SDL_FreeSurface(surface);
    return written;
}

// A short click: a decaying 1.2 kHz tone, 16-bit mono at 22050 Hz.
std::vector<uint8_t> clickSound() {
    constexpr int kRate = 22050;
    // A twentieth of a second: 1102 samples, the half being dropped.
    constexpr int kFrames = kRate / 20;
    std::vector<uint8_t> wav;
    // Writes the low byte first, the order WAV files need whatever the processor's own.
    auto put = [&wav](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xff));
    };
    // Takes exactly four characters and no terminator, so "fmt " needs its trailing space.
    auto text = [&wav](const char* word) { wav.insert(wav.end(), word, word + 4); };
    text("RIFF");
    // The bytes that follow this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header and 2204 of samples, 2240 in all.
    put(36 + kFrames * 2, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    // Bytes per second, then bytes per sample frame and bits per sample; these must change
    // together with the rate, channels or sample width.
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(kFrames * 2, 4);
    for (int i = 0; i < kFrames; ++i) {
        // Falls from 1 to about 0.0003, so the sound ends near silence and not with a second
        // click.
        const double envelope = std::exp(-8.0 * i / kFrames);
        const auto sample = static_cast<int16_t>(12000 * envelope * std::sin(2 * M_PI * 1200 * i / kRate));
        put(static_cast<uint16_t>(sample), 2);
    }
    return wav;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demoart OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";
    auto* files = engine::FileUtils::getInstance();
    if (!files->createDirectory(out)) {
        std::fprintf(stderr, "demoart: cannot make %s\n", out.c_str());
        return 1;
    }

    // The key is the turned one: 64 x 32 upright, it fills columns 300 to 331 and rows 0 to 63,
    // short of the star at 340.
    const Frame frames[] = {
        {"demo_back.png", 180, 320, 0, 0, false, back},
        {"demo_door.png", 100, 160, 190, 0, false, door},
        {"demo_key.png", 64, 32, 300, 0, true, key},
        {"demo_star.png", 64, 64, 340, 0, false, star},
        {"demo_button.png", 160, 56, 190, 170, false, button},
        {"demo_dot.png", 32, 32, 410, 0, false, dot},
    };
    std::vector<Rgba> atlas(kAtlasSize * kAtlasSize, Rgba{0, 0, 0, 0});
    ValueMap frameMap;
    for (const Frame& frame : frames) {
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // Turned frames are stored a quarter turn clockwise: the frame's left edge on top.
                const int ax = frame.atlasX + (frame.rotated ? frame.height - 1 - y : x);
                // For the key, the upright pixel (0,0) lands at (331,0), (63,0) at (331,63) and
                // (0,31) at (300,0).
                const int ay = frame.atlasY + (frame.rotated ? x : y);
                atlas[ay * kAtlasSize + ax] = frame.paint(x, y);
            }
        }
        ValueMap entry;
        // The size is the upright one for turned frames too; the "rotated" entry tells a reader to
        // swap the sides when cutting from the atlas.
        entry["frame"] = Value(rectText(frame.atlasX, frame.atlasY, frame.width, frame.height));
        entry["offset"] = Value("{0,0}");
        entry["rotated"] = Value(frame.rotated);
        // The frames are stored untrimmed, so this rectangle covers the whole source size and the
        // offset is zero.
        entry["sourceColorRect"] = Value(rectText(0, 0, frame.width, frame.height));
        entry["sourceSize"] = Value(sizeText(frame.width, frame.height));
        frameMap[frame.name] = Value(std::move(entry));
    }
    ValueMap metadata;
    metadata["format"] = Value(2);
    metadata["size"] = Value(sizeText(kAtlasSize, kAtlasSize));
    metadata["textureFileName"] = Value("engine_demo.png");
    ValueMap root;
    root["frames"] = Value(std::move(frameMap));
    root["metadata"] = Value(std::move(metadata));

    // The particle picture is also a file of its own, as particle files name one.
    std::vector<Rgba> dotPixels(32 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            dotPixels[y * 32 + x] = dot(x, y);
    }
    // The chain stops at the first failure: later files are not written, and those already written
    // stay in the folder.
    const bool ok = writePicture(atlas, kAtlasSize, kAtlasSize, out + "engine_demo.png") &&
                    writePicture(dotPixels, 32, 32, out + "engine_demo_dot.png") &&
                    files->writeToFile(root, out + "engine_demo.plist") &&
                    files->writeToFile(particleFile(), out + "engine_demo_particle.plist") &&
                    files->writeDataToFile(clickSound(), out + "engine_demo_click.wav");
    if (!ok) {
        std::fprintf(stderr, "demoart: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
