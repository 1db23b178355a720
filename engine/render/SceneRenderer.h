// Draws a running scene through an SDL renderer, into a window or into an offscreen picture
// with the same code. It walks the tree in draw order (children below zero, the node, the
// rest), orders what it found by global z, and draws every kind of node as textured, tinted
// and faded quads: transformed ones as triangles (SDL_RenderGeometry), upright ones as copies.
// Clipping composes its content through a mask (ClippingComposer); scroll views clip to their
// rectangle. The SDL textures it draws with belong to its TextureStore and its own caches.
#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Types.h"
#include "engine/render/ClippingComposer.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SdlTexture.h"
#include "engine/render/TextureStore.h"

namespace engine {

class ClippingNode;
class DrawNode;
class Label;
class LayerColor;
class Node;
class ParticleSystem;
class Sprite;
class Texture2D;

class SceneRenderer {
public:
    // Frame after frame (a window, a canvas drawn again and again) pictures drawn stretched are
    // kept at their drawn size; a renderer of single captures keeps no such copies.
    enum class Use { Frames, Captures };

    SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts, Use use = Use::Frames);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the picture to black and draws `scene` (null: only the black); a transition draws
    // the scene or scenes it shows and its fade. The caller presents.
    void drawScene(Node* scene);

    // The picture's size in points: the renderer's logical size when set, else its output.
    Size getCanvasSize() const;
    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    const std::shared_ptr<FontLibrary>& getFontLibrary() const { return fonts_; }

    // What the last frame drew, for tests and benchmarks.
    struct FrameStats {
        int triangles = 0;
        int clippingPasses = 0;
        int textureUploads = 0;
    };
    const FrameStats& getLastFrameStats() const { return stats_; }

private:
    struct Command {
        float globalZ;
        std::function<void()> draw;
    };
    using CommandList = std::vector<Command>;

    void collect(Node* node, const AffineTransform& parentToWorld, CommandList& out);
    void collectScene(Node* scene, CommandList& out);
    void collectOwnDrawing(Node* node, const AffineTransform& toWorld, CommandList& out);
    void run(CommandList& commands);

    void drawSprite(Sprite* sprite, const AffineTransform& toWorld);
    void drawLayerColor(LayerColor* layer, const AffineTransform& toWorld);
    void drawLabel(Label* label, const AffineTransform& toWorld);
    void drawDrawNode(DrawNode* node, const AffineTransform& toWorld);
    void drawParticles(ParticleSystem* particles, const AffineTransform& toWorld);
    void drawClipped(ClippingNode* clip, const Rect& stencilBounds, CommandList& content,
                     CommandList& stencil);
    // What a subtree covers on the screen, in world points (nothing for what is hidden).
    static Rect worldBounds(Node* node, const AffineTransform& parentToWorld);
    void drawScissored(const Rect& worldBounds, CommandList& content);

    // Corners in world points: bottom left, bottom right, top right, top left; texture
    // coordinates 0..1 in the same order.
    void quad(SDL_Texture* texture, const Vec2 corners[4], const float uv[8], const Color4B& color);
    bool drawUpright(SDL_Texture* texture, const SDL_Vertex vertices[4], const Color4B& color);
    void fillPolygon(const std::vector<Vec2>& world, const Color4B& color);
    void fillSegment(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color);
    void fillCircle(const Vec2& centre, float radius, const Color4B& color);
    void submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices);

    // `above`: the rows of the picture above the font's ascent line.
    SDL_Texture* lineTexture(const std::string& text, const std::string& fontPath, float size, bool bold,
                             int& width, int& height, int& above);
    void dropUnusedLines();

    struct Vec2Screen {
        float x;
        float y;
    };
    Vec2Screen toScreen(const Vec2& world) const;

    SDL_Renderer* renderer_;
    std::shared_ptr<FontLibrary> fonts_;
    float canvasHeight_ = 0;
    uint64_t frame_ = 0;
    FrameStats stats_;
    bool stencilGeometryOnly_ = false;
    int clippingDepth_ = 0;

    TextureStore textures_;
    ClippingComposer clipping_;
    std::set<std::string> reportedMissing_;
    // What particles without a picture of their own show.
    SdlTexturePtr softDot_;

    struct CachedLine {
        SdlTexturePtr texture;
        int width = 0;
        int height = 0;
        int above = 0;
        uint64_t lastFrame = 0;
    };
    std::map<std::tuple<std::string, int, bool, std::string>, CachedLine> lines_;
};

}  // namespace engine
