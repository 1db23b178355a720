#include "engine/render/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {

constexpr int kCircleSegments = 20;
constexpr uint64_t kLineCacheFrames = 120;
constexpr int kDefaultParticleSize = 32;

Color4B shownColor(const Node* node) {
    return Color4B(node->getDisplayedColor(), node->getDisplayedOpacity());
}

// A colour of a shape, tinted by the node's shown colour and faded by its shown opacity.
Color4B tinted(const Color4F& color, const Node* node) {
    // The product is taken in int before it is narrowed: 200 tinted by 128 gives 200 * 128 / 255 =
    // 100, and a tint of 255 changes nothing.
    const Color4B base(color);  // clamps components outside 0..1
    const Color3B& tint = node->getDisplayedColor();
    return Color4B(static_cast<uint8_t>(base.r * tint.r / 255), static_cast<uint8_t>(base.g * tint.g / 255),
                   static_cast<uint8_t>(base.b * tint.b / 255),
                   static_cast<uint8_t>(base.a * node->getDisplayedOpacity() / 255));
}

// Makes the picture for particles without a texture: white, so that the particle's colour can tint
// it, with alpha falling off evenly from the middle. Null when the surface or its texture cannot
// be made, and particles are then drawn as plain squares.
SdlTexturePtr makeSoftDot(SDL_Renderer* renderer) {
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, kDefaultParticleSize, kDefaultParticleSize, 32,
                                                      SDL_PIXELFORMAT_RGBA32);
    if (!dot)
        return nullptr;
    // The middle of 32 pixels lies between the 16th and 17th, at 15.5. The pixel at (15, 15) is
    // about 0.7 away and gets alpha 244; the corners are more than 16 away and get 0.
    const float centre = (kDefaultParticleSize - 1) / 2.0f;
    for (int y = 0; y < kDefaultParticleSize; ++y) {
        auto* row = static_cast<uint8_t*>(dot->pixels) + y * dot->pitch;
        for (int x = 0; x < kDefaultParticleSize; ++x) {
            const float fall =
                std::max(0.0f, 1 - std::hypot(x - centre, y - centre) / (kDefaultParticleSize / 2.0f));
            // The RGBA32 format fixes the byte order in memory, so these offsets hold on any
            // machine.
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = static_cast<uint8_t>(std::lround(255 * fall));
        }
    }
    SdlTexturePtr texture = TextureStore::upload(renderer, dot);
    SDL_FreeSurface(dot);
    if (texture)
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<FontLibrary> fonts, Use use)
    : renderer_(renderer),
      fonts_(std::move(fonts)),
      textures_(renderer, use == Use::Frames),
      clipping_(renderer),
      softDot_(makeSoftDot(renderer)) {
    if (!fonts_)
        fonts_ = std::make_shared<FontLibrary>();
}

SceneRenderer::~SceneRenderer() = default;

Size SceneRenderer::getCanvasSize() const {
    int width = 0;
    int height = 0;
    SDL_RenderGetLogicalSize(renderer_, &width, &height);
    // SDL reports a logical size of 0 by 0 when none was set; the real output size counts then.
    if (width == 0 || height == 0)
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

// World y grows upwards and SDL's downwards: on a canvas 600 high, y = 100 becomes 500. This
// relies on canvasHeight_, which drawScene sets before anything is drawn.
SceneRenderer::Vec2Screen SceneRenderer::toScreen(const Vec2& world) const {
    return {world.x, canvasHeight_ - world.y};
}

// ---- walking the tree ------------------------------------------------------------------------

void SceneRenderer::drawScene(Node* scene) {
    ++frame_;
    stats_ = {};
    const std::size_t uploadsBefore = textures_.getUploadCount();
    canvasHeight_ = getCanvasSize().height;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (scene) {
        CommandList commands;
        collectScene(scene, commands);
        run(commands);
    }
    dropUnusedLines();
    textures_.endFrame(frame_);
    stats_.textureUploads = static_cast<int>(textures_.getUploadCount() - uploadsBefore);
}

// Calls itself for the scenes inside a transition, so a transition that shows another transition
// works too.
void SceneRenderer::collectScene(Node* scene, CommandList& out) {
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    if (!transition) {
        collect(scene, AffineTransform::IDENTITY, out);
        return;
    }
    // The scenes a transition shows are not its children. They are ordered on their own and
    // drawn as one piece below everything else, then covered by the fade, so that no global z
    // of theirs shows through the fade's colour.
    auto shown = std::make_shared<CommandList>();
    // Both scenes go into one list, the outgoing one first, so the incoming one covers it wherever
    // their global z is equal.
    if (Scene* outgoing = transition->getOutScene(); outgoing && outgoing->isVisible())
        collectScene(outgoing, *shown);
    if (Scene* incoming = transition->getInScene(); incoming && incoming->isVisible())
        collectScene(incoming, *shown);
    auto* fade = dynamic_cast<TransitionFade*>(transition);
    // The list is shared with the command because it is needed after this method has returned.
    out.push_back(
        {std::numeric_limits<float>::lowest(), [this, shown, fade] {
             run(*shown);
             if (!fade || fade->getFadeOpacity() == 0)
                 return;
             const Size size = getCanvasSize();
             const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
             const float uv[8] = {};
             quad(nullptr, corners, uv, Color4B(fade->getFadeColor(), fade->getFadeOpacity()));
         }});
    collect(transition, AffineTransform::IDENTITY, out);
}

// Adds a subtree to the list in drawing order, multiplying transforms on the way down. An
// invisible node hides its whole subtree.
void SceneRenderer::collect(Node* node, const AffineTransform& parentToWorld, CommandList& out) {
    if (!node->isVisible())
        return;
    // The node's own transform applies first, then its parent's; the other order would move
    // children along the wrong axes.
    const AffineTransform toWorld = node->getNodeToParentTransform().concat(parentToWorld);

    if (auto* clip = dynamic_cast<ClippingNode*>(node)) {
        // The clipped subtree is ordered on its own and drawn through the mask as one piece.
        auto content = std::make_shared<CommandList>();
        auto stencil = std::make_shared<CommandList>();
        collectOwnDrawing(clip, toWorld, *content);
        for (Node* child : clip->getChildrenInDrawOrder())
            collect(child, toWorld, *content);
        Rect stencilBounds;
        // The stencil is placed in the clipping node's own space, like a child. Its bounds are
        // taken with the same transform, so they match what will be drawn.
        if (Node* stencilNode = clip->getStencil()) {
            collect(stencilNode, toWorld, *stencil);
            stencilBounds = worldBounds(stencilNode, toWorld);
        }
        // The whole piece takes the clipping node's global z. A global z set further down orders
        // nodes only within the piece and cannot lift them out of the mask.
        out.push_back({clip->getGlobalZOrder(), [this, clip, stencilBounds, content, stencil] {
                           drawClipped(clip, stencilBounds, *content, *stencil);
                       }});
        return;
    }

    if (auto* scroll = dynamic_cast<ScrollView*>(node); scroll && scroll->isClippingEnabled()) {
        // A scroll view shows its content only inside its own rectangle.
        auto content = std::make_shared<CommandList>();
        for (Node* child : scroll->getChildrenInDrawOrder())
            collect(child, toWorld, *content);
        const Rect bounds = toWorld.apply(Rect(Vec2::ZERO, scroll->getContentSize()));
        out.push_back(
            {scroll->getGlobalZOrder(), [this, content, bounds] { drawScissored(bounds, *content); }});
        return;
    }

    const std::vector<Node*>& children = node->getChildrenInDrawOrder();
    std::size_t next = 0;
    // Children arrive sorted by local z, so the loop can stop at the first that is not negative.
    // With children at -1, 0 and 2 the order is -1, the node itself, 0, 2.
    for (; next < children.size() && children[next]->getLocalZOrder() < 0; ++next)
        collect(children[next], toWorld, out);
    collectOwnDrawing(node, toWorld, out);
    for (; next < children.size(); ++next)
        collect(children[next], toWorld, out);
}

// Adds at most one command, for the first kind that matches; a plain node adds none. The transform
// is captured by value because the command runs after the walk has ended.
void SceneRenderer::collectOwnDrawing(Node* node, const AffineTransform& toWorld, CommandList& out) {
    const float z = node->getGlobalZOrder();
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        out.push_back({z, [this, sprite, toWorld] { drawSprite(sprite, toWorld); }});
    } else if (auto* layer = dynamic_cast<LayerColor*>(node)) {
        out.push_back({z, [this, layer, toWorld] { drawLayerColor(layer, toWorld); }});
    } else if (auto* label = dynamic_cast<Label*>(node)) {
        out.push_back({z, [this, label, toWorld] { drawLabel(label, toWorld); }});
    } else if (auto* shapes = dynamic_cast<DrawNode*>(node)) {
        out.push_back({z, [this, shapes, toWorld] { drawDrawNode(shapes, toWorld); }});
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(node)) {
        out.push_back({z, [this, particles, toWorld] { drawParticles(particles, toWorld); }});
    }
}

void SceneRenderer::run(CommandList& commands) {
    // Global z orders the whole tree; equal values keep the tree's own order.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    // Sorting must be complete before this loop: a command may run a nested list, which sorts and
    // draws itself at this point of the outer order.
    for (Command& command : commands)
        command.draw();
}

// ---- node kinds -----------------------------------------------------------------------------

void SceneRenderer::drawSprite(Sprite* sprite, const AffineTransform& toWorld) {
    // Places the frame's rectangle in the world and finds the matching part of the texture. A
    // sprite with neither texture nor picture name becomes a rectangle of its shown colour.
    const Rect& rect = sprite->getTextureRect();
    if (rect.size.width <= 0 || rect.size.height <= 0)
        return;
    const Vec2 offset = sprite->getOffsetPosition();
    // Corners go bottom left, bottom right, top right, top left. quad and drawUpright rely on this
    // order, and the texture coordinates below follow it.
    const Vec2 corners[4] = {
        toWorld.apply(offset),
        toWorld.apply(Vec2(offset.x + rect.size.width, offset.y)),
        toWorld.apply(Vec2(offset.x + rect.size.width, offset.y + rect.size.height)),
        toWorld.apply(Vec2(offset.x, offset.y + rect.size.height)),
    };
    Texture2D* texture = sprite->getTexture();
    // A frame made from a picture's name loads the picture when first drawn.
    if (!texture && !sprite->getTextureFilename().empty()) {
        texture = TextureCache::getInstance()->addImage(sprite->getTextureFilename());
        if (!texture) {
            // Loading is tried again at each draw, but the log line comes only once for a name.
            if (reportedMissing_.insert(sprite->getTextureFilename()).second) {
                log("render: picture %s not found; its sprites are not drawn",
                    sprite->getTextureFilename().c_str());
            }
            return;
        }
    }
    if (!texture || stencilGeometryOnly_) {
        const float none[8] = {};
        quad(nullptr, corners, none, shownColor(sprite));
        return;
    }
    SDL_Texture* sdlTexture = textures_.textureOf(texture);
    if (!sdlTexture)
        return;

    // At least 1, since both are divisors below.
    const float wide = static_cast<float>(std::max(1, texture->getPixelsWide()));
    const float high = static_cast<float>(std::max(1, texture->getPixelsHigh()));
    const bool turned = sprite->isTextureRectRotated();
    // A turned frame lies a quarter turn clockwise in the texture: its left edge along the top.
    const float stored[2] = {turned ? rect.size.height : rect.size.width,
                             turned ? rect.size.width : rect.size.height};
    const float left = rect.origin.x / wide;
    const float right = (rect.origin.x + stored[0]) / wide;
    const float top = rect.origin.y / high;
    const float bottom = (rect.origin.y + stored[1]) / high;
    // Texture coordinates of the frame's bottom left, bottom right, top right, top left.
    float uv[8] = {left, bottom, right, bottom, right, top, left, top};
    if (turned) {
        // The same corner order as above, a quarter turn on: the frame's bottom left is stored at
        // the top left, its bottom right at the bottom left.
        const float turnedUv[8] = {left, top, left, bottom, right, bottom, right, top};
        std::copy(std::begin(turnedUv), std::end(turnedUv), uv);
    }
    auto swapCorners = [&uv](int a, int b) {
        std::swap(uv[2 * a], uv[2 * b]);
        std::swap(uv[2 * a + 1], uv[2 * b + 1]);
    };
    // Flipping swaps only texture coordinates, so the sprite keeps its place. It comes after the
    // turn and therefore works on the frame as shown, not as stored.
    if (sprite->isFlippedX()) {
        swapCorners(0, 1);
        swapCorners(2, 3);
    }
    if (sprite->isFlippedY()) {
        swapCorners(0, 3);
        swapCorners(1, 2);
    }
    quad(sdlTexture, corners, uv, shownColor(sprite));
}

void SceneRenderer::drawLayerColor(LayerColor* layer, const AffineTransform& toWorld) {
    const Size& size = layer->getContentSize();
    const Vec2 corners[4] = {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(size.width, 0)),
                             toWorld.apply(Vec2(size.width, size.height)),
                             toWorld.apply(Vec2(0, size.height))};
    const float none[8] = {};
    quad(nullptr, corners, none, shownColor(layer));
}

void SceneRenderer::drawLabel(Label* label, const AffineTransform& toWorld) {
    const FontSpec& font = label->getFontSpec();
    const float lineHeight = label->getLineHeight();
    const Color4B color = label->getDisplayedTextColor();
    for (const Label::Line& line : label->getLines()) {
        int width = 0;
        int height = 0;
        int above = 0;
        SDL_Texture* texture =
            lineTexture(line.text, font.fontPath, font.fontSize, font.bold, width, height, above);
        if (!texture)
            continue;
        // The font's ascent line lies at the top of the line box; a glyph that stands above it
        // reaches out of the box, as the deepest ones reach below it.
        const float top = line.origin.y + lineHeight + static_cast<float>(above);
        const float x = line.origin.x;
        const Vec2 corners[4] = {toWorld.apply(Vec2(x, top - height)),
                                 toWorld.apply(Vec2(x + width, top - height)),
                                 toWorld.apply(Vec2(x + width, top)), toWorld.apply(Vec2(x, top))};
        const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        quad(texture, corners, uv, color);
    }
}

// Points are moved to world space first and shapes are built there, so widths have to be scaled
// separately.
void SceneRenderer::drawDrawNode(DrawNode* node, const AffineTransform& toWorld) {
    for (const DrawNode::Primitive& shape : node->getPrimitives()) {
        std::vector<Vec2> world;
        world.reserve(shape.points.size());
        for (const Vec2& point : shape.points)
            world.push_back(toWorld.apply(point));
        const Color4B fill = tinted(shape.fillColor, node);
        // Widths scale with the node, as the shapes do.
        const float scale = std::sqrt(std::abs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
        switch (shape.kind) {
            case DrawNode::Kind::SEGMENT:
                // A segment's radius is already half its width, while the line width used for LINE
                // below is the full one and is halved. Entries without exactly two points are
                // skipped.
                if (world.size() == 2)
                    fillSegment(world[0], world[1], shape.radius * scale, fill);
                break;
            case DrawNode::Kind::LINE:
                if (world.size() == 2)
                    fillSegment(world[0], world[1], node->getLineWidth() * scale / 2, fill);
                break;
            case DrawNode::Kind::DOT:
                if (!world.empty())
                    fillCircle(world[0], shape.radius * scale, fill);
                break;
            case DrawNode::Kind::POLYGON:
            case DrawNode::Kind::SOLID_RECT:
                fillPolygon(world, fill);
                if (shape.borderWidth > 0 && world.size() >= 2) {
                    const Color4B border = tinted(shape.borderColor, node);
                    // The modulo joins the last corner to the first. Each border segment is
                    // centred on its edge, so half of it lies outside the shape.
                    for (std::size_t i = 0; i < world.size(); ++i) {
                        fillSegment(world[i], world[(i + 1) % world.size()], shape.borderWidth * scale / 2,
                                    border);
                    }
                }
                break;
        }
    }
}

// Draws each particle as a square turned about its own centre. The texture's blend mode is changed
// for the whole loop and set back at the end, because the texture may be shared.
void SceneRenderer::drawParticles(ParticleSystem* particles, const AffineTransform& toWorld) {
    SDL_Texture* texture = particles->getTexture() ? textures_.textureOf(particles->getTexture()) : nullptr;
    if (!texture)
        texture = softDot_.get();
    if (texture) {
        // Additive particles (destination factor ONE) glow; the rest blend.
        SDL_SetTextureBlendMode(
            texture, particles->getBlendFuncDestination() == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
    const bool free = particles->getPositionType() == ParticleSystem::PositionType::FREE;
    const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    for (const ParticleSystem::Particle& particle : particles->getParticles()) {
        const float half = particle.size / 2;
        if (half <= 0)
            continue;
        // Positive rotation is clockwise, hence the minus sign. At 90 degrees and a size of 10,
        // the corner (-5, -5) moves to (-5, 5).
        const float radians = -particle.rotation * static_cast<float>(M_PI) / 180;
        const float cosine = std::cos(radians) * half;
        const float sine = std::sin(radians) * half;
        const Vec2 offsets[4] = {{-cosine + sine, -sine - cosine},
                                 {cosine + sine, sine - cosine},
                                 {cosine - sine, sine + cosine},
                                 {-cosine - sine, -sine + cosine}};
        // The emitter's scale and turn apply to every particle; a free one keeps the place the
        // emitter had when it was emitted.
        const Vec2 shift = free ? particle.startPosition - toWorld.apply(Vec2::ZERO) : Vec2::ZERO;
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = shift + toWorld.apply(particle.position + offsets[i]);
        quad(texture, corners, uv, tinted(particle.color, particles));
    }
    // The picture may be a sprite's too, which blends.
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

// ---- clipping -------------------------------------------------------------------------------

Rect SceneRenderer::worldBounds(Node* node, const AffineTransform& parentToWorld) {
    // Joins the world rectangles of a subtree. drawClipped uses the result to limit its work to
    // the pixels a stencil can reach, so a rectangle too small would cut content off.
    if (!node->isVisible())
        return Rect();
    const AffineTransform toWorld = node->getNodeToParentTransform().concat(parentToWorld);
    // Particles fly wherever they go: a stencil of them may cover any part of the screen.
    if (dynamic_cast<ParticleSystem*>(node))
        return Rect(-1e6f, -1e6f, 2e6f, 2e6f);
    Rect own(Vec2::ZERO, node->getContentSize());
    // A draw node's shapes may lie outside its content size, so their own extent is used.
    if (auto* shapes = dynamic_cast<DrawNode*>(node))
        own = shapes->getGeometryBounds();
    Rect bounds = own.size.width > 0 || own.size.height > 0 ? toWorld.apply(own) : Rect();
    for (Node* child : node->getChildren()) {
        const Rect childBounds = worldBounds(child, toWorld);
        // Empty subtrees are left out, else an empty rectangle at the origin would stretch the
        // bounds to there. One with only a width or only a height still counts.
        if (childBounds.size.width <= 0 && childBounds.size.height <= 0)
            continue;
        if (bounds.size.width <= 0 && bounds.size.height <= 0) {
            bounds = childBounds;
            continue;
        }
        // Joining 0..10 with 20..30 gives 0..30, gap included.
        const float minX = std::min(bounds.getMinX(), childBounds.getMinX());
        const float minY = std::min(bounds.getMinY(), childBounds.getMinY());
        bounds = Rect(minX, minY, std::max(bounds.getMaxX(), childBounds.getMaxX()) - minX,
                      std::max(bounds.getMaxY(), childBounds.getMaxY()) - minY);
    }
    return bounds;
}

// Runs a list with SDL's clip rectangle set to the given world bounds, so the edges are always
// upright.
void SceneRenderer::drawScissored(const Rect& worldBounds, CommandList& content) {
    const Vec2Screen topLeft = toScreen(Vec2(worldBounds.getMinX(), worldBounds.getMaxY()));
    SDL_Rect wanted{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
                    static_cast<int>(std::ceil(worldBounds.size.width)),
                    static_cast<int>(std::ceil(worldBounds.size.height))};
    // Nested scroll views show only where both let through.
    const bool wasClipping = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_Rect previous{};
    SDL_RenderGetClipRect(renderer_, &previous);
    SDL_Rect clip = wanted;
    // Nothing can show when the two rectangles do not meet, so the list is not run and the clip
    // stays as it was.
    if (wasClipping && !SDL_IntersectRect(&wanted, &previous, &clip))
        return;
    if (clip.w <= 0 || clip.h <= 0)
        return;
    SDL_RenderSetClipRect(renderer_, &clip);
    run(content);
    // The clip is renderer state; left in place it would also cut the commands that follow.
    SDL_RenderSetClipRect(renderer_, wasClipping ? &previous : nullptr);
}

// Hands content and stencil to the composer as two passes and says which part of the canvas they
// need. Without a stencil, or when the composer cannot work, the content is drawn unclipped.
void SceneRenderer::drawClipped(ClippingNode* clip, const Rect& stencilBounds, CommandList& content,
                                CommandList& stencil) {
    const Size canvas = getCanvasSize();
    ClippingComposer::Piece piece;
    piece.canvasWidth = static_cast<int>(canvas.width);
    piece.canvasHeight = static_cast<int>(canvas.height);
    if (!clip->getStencil()) {
        run(content);
        return;
    }
    if (piece.canvasWidth <= 0 || piece.canvasHeight <= 0)
        return;
    piece.depth = clippingDepth_;
    piece.inverted = clip->isInverted();
    piece.alphaThreshold = clip->getAlphaThreshold();
    // Content shows only inside the stencil, so only that part of the picture is worked on;
    // inverted, the content shows everywhere else too.
    piece.area = {0, 0, piece.canvasWidth, piece.canvasHeight};
    if (!piece.inverted) {
        const Vec2Screen topLeft = toScreen(Vec2(stencilBounds.getMinX(), stencilBounds.getMaxY()));
        // The extra pixels leave room for rounding: bounds from 10.6 with a width of 20.2 give a
        // strip from 9 to 33.
        const SDL_Rect wanted{static_cast<int>(std::floor(topLeft.x)) - 1,
                              static_cast<int>(std::floor(topLeft.y)) - 1,
                              static_cast<int>(std::ceil(stencilBounds.size.width)) + 3,
                              static_cast<int>(std::ceil(stencilBounds.size.height)) + 3};
        const SDL_Rect whole = piece.area;
        // A stencil entirely off the canvas lets nothing through.
        if (!SDL_IntersectRect(&wanted, &whole, &piece.area))
            return;
    }
    // The depth is raised only while a pass runs, so a clipping node inside it gets textures other
    // than those being filled now.
    const auto nested = [this](CommandList& commands) {
        ++clippingDepth_;
        run(commands);
        --clippingDepth_;
    };
    const auto drawStencil = [&] {
        // An alpha threshold of 1 or more takes the stencil's whole shapes, not its picture's alpha.
        const bool wasGeometryOnly = stencilGeometryOnly_;
        // Shapes are then drawn in opaque white, which the composer accepts as it lets any alpha
        // above 0 pass. The earlier value is put back because stencils can hold clipping nodes of
        // their own.
        stencilGeometryOnly_ = piece.alphaThreshold >= 1;
        nested(stencil);
        stencilGeometryOnly_ = wasGeometryOnly;
    };
    if (clipping_.compose(
            piece, [&] { nested(content); }, drawStencil))
        ++stats_.clippingPasses;
    else
        run(content);
}

// ---- primitives -----------------------------------------------------------------------------

void SceneRenderer::submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices) {
    if (vertices.empty())
        return;
    // Without a texture, SDL blends geometry by the renderer's draw mode. Clearing the canvas or a
    // clipping texture leaves that at NONE.
    if (!texture)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    stats_.triangles += static_cast<int>(vertices.size() / 3);
}

// Draws four world corners, from bottom left counter-clockwise, with a texture or in plain colour.
// It tries a rectangle copy first, then four triangles for quarter turns, then two. Nothing is
// drawn for a colour of zero alpha.
void SceneRenderer::quad(SDL_Texture* texture, const Vec2 corners[4], const float uv[8],
                         const Color4B& color) {
    // A stencil taken by its shapes counts everything drawn, whatever its picture or colour.
    if (stencilGeometryOnly_)
        texture = nullptr;
    const Color4B drawn = stencilGeometryOnly_ ? Color4B::WHITE : color;
    if (drawn.a == 0)
        return;
    const SDL_Color sdlColor{drawn.r, drawn.g, drawn.b, drawn.a};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2Screen screen = toScreen(corners[i]);
        vertices[i] = {{screen.x, screen.y}, sdlColor, {uv[2 * i], uv[2 * i + 1]}};
    }
    if (!texture)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // An opaque picture may have been copied unblended last time; turned or faded it blends.
    if (texture && textures_.isOpaque(texture))
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (drawUpright(texture, vertices, drawn))
        return;
    // SDL's software renderer draws two triangles that make an upright rectangle as a plain
    // copy, which cannot show a picture turned a quarter (a turned atlas frame, a sprite at 90
    // degrees). Such a quad goes as four triangles about its centre, which it draws as given.
    const float screenX = std::abs(vertices[1].position.x - vertices[0].position.x);
    const float screenY = std::abs(vertices[1].position.y - vertices[0].position.y);
    const float pictureX = std::abs(uv[2] - uv[0]);
    const float pictureY = std::abs(uv[3] - uv[1]);
    // Compares the bottom edge on screen with the same edge in the picture. A sprite of 60 by 20
    // turned by 90 degrees has a vertical edge on screen but a level one in the picture, so the
    // tests differ. Tilted by 30 degrees the edge is 52 across and 30 up, the tests agree and two
    // triangles do.
    if (texture && (screenX < screenY) != (pictureX < pictureY)) {
        SDL_Vertex centre{{0, 0}, sdlColor, {0, 0}};
        for (const SDL_Vertex& corner : vertices) {
            // A quarter of each corner adds up to the average, for the place and the texture
            // coordinates alike.
            centre.position.x += corner.position.x / 4;
            centre.position.y += corner.position.y / 4;
            centre.tex_coord.x += corner.tex_coord.x / 4;
            centre.tex_coord.y += corner.tex_coord.y / 4;
        }
        const SDL_Vertex fan[5] = {vertices[0], vertices[1], vertices[2], vertices[3], centre};
        const int order[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        SDL_RenderGeometry(renderer_, texture, fan, 5, order, 12);
        stats_.triangles += 4;
        return;
    }
    const int order[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, order, 6);
    stats_.triangles += 2;
}

bool SceneRenderer::drawUpright(SDL_Texture* texture, const SDL_Vertex vertices[4], const Color4B& color) {
    // An upright, unturned quad is a copy of a rectangle: the software renderer blits those
    // many times faster than it fills triangles, and most of a room's pictures are such.
    constexpr float kEpsilon = 0.01f;
    auto same = [](float a, float b) { return std::abs(a - b) < kEpsilon; };
    const auto& p = vertices;
    if (!same(p[0].position.y, p[1].position.y) || !same(p[2].position.y, p[3].position.y) ||
        !same(p[0].position.x, p[3].position.x) || !same(p[1].position.x, p[2].position.x)) {
        return false;
    }
    if (texture && (!same(p[0].tex_coord.y, p[1].tex_coord.y) || !same(p[0].tex_coord.x, p[3].tex_coord.x))) {
        return false;  // the picture is turned a quarter against the screen
    }
    // Whole pixels: the software renderer would cut a fraction off and then scale to fit.
    const float left = std::round(std::min(p[0].position.x, p[1].position.x));
    const float top = std::round(std::min(p[0].position.y, p[3].position.y));
    const SDL_FRect target{left, top, std::round(std::max(p[0].position.x, p[1].position.x)) - left,
                           std::round(std::max(p[0].position.y, p[3].position.y)) - top};
    if (target.w <= 0 || target.h <= 0)
        return true;
    if (!texture) {
        // An opaque colour covers what is below whatever the mode: filled unblended, it is a plain
        // store of pixels instead of a blend of each.
        SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &target);
        stats_.triangles += 2;
        return true;
    }
    int wide = 0;
    int high = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &wide, &high);
    const float u0 = std::min(p[0].tex_coord.x, p[1].tex_coord.x);
    const float u1 = std::max(p[0].tex_coord.x, p[1].tex_coord.x);
    const float v0 = std::min(p[0].tex_coord.y, p[3].tex_coord.y);
    const float v1 = std::max(p[0].tex_coord.y, p[3].tex_coord.y);
    const SDL_Rect source{static_cast<int>(std::lround(u0 * wide)), static_cast<int>(std::lround(v0 * high)),
                          static_cast<int>(std::lround((u1 - u0) * wide)),
                          static_cast<int>(std::lround((v1 - v0) * high))};
    // Mirrored when the picture runs the other way from the screen.
    const bool mirrorX = (p[1].position.x > p[0].position.x) != (p[1].tex_coord.x > p[0].tex_coord.x);
    const bool mirrorY = (p[3].position.y > p[0].position.y) != (p[3].tex_coord.y > p[0].tex_coord.y);
    const auto flip = static_cast<SDL_RendererFlip>((mirrorX ? SDL_FLIP_HORIZONTAL : 0) |
                                                    (mirrorY ? SDL_FLIP_VERTICAL : 0));
    // Opaque pictures drawn unfaded need no blending at all; the rest keep their own mode.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    if (textures_.isOpaque(texture) && color.a == 255)
        mode = SDL_BLENDMODE_NONE;
    SDL_Rect copied = source;
    SDL_RendererFlip copiedFlip = flip;
    if (SDL_Texture* stretched = textures_.stretchedCopy(texture, source, target, flip, frame_)) {
        texture = stretched;
        copied = {0, 0, source.w, source.h};
        SDL_QueryTexture(texture, nullptr, nullptr, &copied.w, &copied.h);
        copiedFlip = SDL_FLIP_NONE;
    }
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_RenderCopyExF(renderer_, texture, &copied, &target, 0, nullptr, copiedFlip);
    stats_.triangles += 2;
    return true;
}

// Fills a convex outline given in world points. Circles, segments and borders end here too. While
// a stencil is taken by its shapes, the colour is replaced by opaque white.
void SceneRenderer::fillPolygon(const std::vector<Vec2>& world, const Color4B& color) {
    const Color4B drawn = stencilGeometryOnly_ ? Color4B::WHITE : color;
    if (world.size() < 3 || drawn.a == 0)
        return;
    const SDL_Color sdlColor{drawn.r, drawn.g, drawn.b, drawn.a};
    std::vector<SDL_Vertex> vertices;
    // Five corners make three triangles, so nine vertices. The check above for three corners keeps
    // this unsigned subtraction from wrapping.
    vertices.reserve((world.size() - 2) * 3);
    auto vertex = [&](const Vec2& point) {
        const Vec2Screen screen = toScreen(point);
        return SDL_Vertex{{screen.x, screen.y}, sdlColor, {0, 0}};
    };
    // A fan from the first corner: the shapes drawn are convex.
    for (std::size_t i = 1; i + 1 < world.size(); ++i) {
        vertices.push_back(vertex(world[0]));
        vertices.push_back(vertex(world[i]));
        vertices.push_back(vertex(world[i + 1]));
    }
    submit(nullptr, vertices);
}

// Draws a line as a rectangle with a circle at both ends.
void SceneRenderer::fillSegment(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color) {
    if (halfWidth <= 0 || color.a == 0)
        return;
    const Vec2 along = to - from;
    const float length = along.length();
    // Without length there is no direction to divide by; only the circles are drawn, which makes a
    // dot.
    if (length > 0) {
        // The direction turned by a quarter and cut to half the width: from (0, 0) to (10, 0) with
        // half width 2 it is (0, 2), so the rectangle spans y from -2 to 2.
        const Vec2 across = Vec2(-along.y, along.x) * (halfWidth / length);
        fillPolygon({from - across, to - across, to + across, from + across}, color);
    }
    // Round ends, as a pen of that width draws.
    fillCircle(from, halfWidth, color);
    fillCircle(to, halfWidth, color);
}

void SceneRenderer::fillCircle(const Vec2& centre, float radius, const Color4B& color) {
    if (radius <= 0 || color.a == 0)
        return;
    std::vector<Vec2> outline;
    outline.reserve(kCircleSegments);
    for (int i = 0; i < kCircleSegments; ++i) {
        // With 20 corners the step is 18 degrees. The last corner stops one step short of the
        // first, so no point comes twice.
        const float angle = 2 * static_cast<float>(M_PI) * static_cast<float>(i) / kCircleSegments;
        outline.push_back(centre + Vec2(std::cos(angle), std::sin(angle)) * radius);
    }
    fillPolygon(outline, color);
}

// ---- textures -------------------------------------------------------------------------------

SDL_Texture* SceneRenderer::lineTexture(const std::string& text, const std::string& fontPath, float size,
                                        bool bold, int& width, int& height, int& above) {
    if (text.empty())
        return nullptr;
    const auto key = std::make_tuple(fontPath, static_cast<int>(std::lround(size * 16)), bold, text);
    auto found = lines_.find(key);
    if (found == lines_.end()) {
        CachedLine line;
        if (SDL_Surface* surface = fonts_->renderLine(text, fontPath, size, bold, &line.above)) {
            line.texture = TextureStore::upload(renderer_, surface);
            line.width = surface->w;
            line.height = surface->h;
            SDL_FreeSurface(surface);
            if (line.texture)
                SDL_SetTextureBlendMode(line.texture.get(), SDL_BLENDMODE_BLEND);
        }
        found = lines_.emplace(key, std::move(line)).first;
    }
    found->second.lastFrame = frame_;
    width = found->second.width;
    height = found->second.height;
    above = found->second.above;
    return found->second.texture.get();
}

void SceneRenderer::dropUnusedLines() {
    for (auto it = lines_.begin(); it != lines_.end();) {
        // A line last used in frame 100 is still kept in frame 220 and goes in frame 221.
        if (frame_ - it->second.lastFrame > kLineCacheFrames) {
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
