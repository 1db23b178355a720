/*
 * Builds one screen of sample nodes, placing and sizing them mostly as fractions of the scene's
 * size at the time of building. init runs the add steps in turn, and a step passes over a sprite,
 * label or particle system that could not be made. What lies over what is set by the z value given
 * to addChild, from -10 for the backdrop to 6 for the particles. After that the scene changes
 * through its running actions and through the door and button handlers, which raise the two tap
 * counters.
 */
#include "platform/desktop/DemoScene.h"

#include <cmath>
#include <string>

#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace desktop {

using namespace engine;

DemoScene* DemoScene::create() {
    return createAutoreleased<DemoScene>();
}

bool DemoScene::init() {
    if (!Scene::init())
        return false;
    setName("DemoScene");
    addChild(LayerColor::create(Color4B(24, 26, 40, 255)), -10, "backdrop");
    // A missing atlas does not fail init: the steps below test each sprite for null, and the
    // shapes, labels and notes do not need the atlas.
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ATLAS_FILE)) {
        log("demo: no %s in the data folder; the pictures are left out", ATLAS_FILE);
    }
    addPictures();
    addShapes();
    addTexts();
    addScrollingNotes();
    addParticles();
    addButton();
    return true;
}

void DemoScene::addPictures() {
    const Size win = getContentSize();
    if (auto* back = Sprite::createWithSpriteFrameName("demo_back.png")) {
        back->setPosition(win.width / 2, win.height / 2);
        // Width and height are scaled apart, so the picture fills the window exactly but may be
        // stretched: 320 by 400 in a window of 640 by 960 gets scales 2 and 2.4.
        back->setScale(win.width / back->getContentSize().width, win.height / back->getContentSize().height);
        addChild(back, -1, "back");
    }
    // Stars across the room, as a play screen's overlays lie over its back picture.
    for (int i = 0; i < OVERLAY_SPRITES; ++i) {
        auto* star = Sprite::createWithSpriteFrameName("demo_star.png");
        // Every star uses the same frame, so when one cannot be made there is no point in trying
        // the rest.
        if (!star)
            break;
        // Ten stars to a row: star 37 is column 7, row 3, which puts it at 0.746 of the width and
        // 0.795 of the height.
        const float column = static_cast<float>(i % 10);
        // The division is done on whole numbers before the cast; a float division would make each
        // row slope.
        const float row = static_cast<float>(i / 10);
        star->setPosition(win.width * (0.06f + 0.098f * column), win.height * (0.93f - 0.045f * row));
        star->setScale(0.4f + 0.05f * static_cast<float>(i % 5));
        star->setRotation(static_cast<float>(i * 12));
        // The remainders keep the bytes from wrapping round: opacity stays within 140..254, green
        // within 180..254 and blue within 90..249.
        star->setOpacity(static_cast<uint8_t>(140 + (i * 7) % 115));
        star->setColor(Color3B(255, static_cast<uint8_t>(180 + (i * 13) % 75),
                               static_cast<uint8_t>(90 + (i * 29) % 160)));
        // A full turn takes 4, 5 or 6 seconds depending on i, so neighbouring stars drift out of
        // step.
        star->runAction(RepeatForever::create(RotateBy::create(4 + static_cast<float>(i % 3), 360)));
        addChild(star, 1, "star");
    }
    if (auto* door = Sprite::createWithSpriteFrameName("demo_door.png")) {
        door->setPosition(win.width / 2, win.height * 0.42f);
        door->setScale(win.width / 400);
        addChild(door, 2, "door");
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [door](Touch* touch, Event*) {
            // The touch is converted into the space of the door's parent, because that is where
            // the door's position and bounding box are measured.
            return door->getBoundingBox().containsPoint(door->getParent()->convertTouchToNodeSpace(touch));
        };
        listener->onTouchEnded = [this, door](Touch*, Event*) {
            // Only the start of a touch is tested against the door; a finger that slides off
            // before lifting still counts as a tap.
            ++doorTaps_;
            // A quick second tap would otherwise run two tints at once. Stopping midway leaves no
            // wrong colour behind, as the new sequence ends on full white again.
            door->stopAllActions();
            door->runAction(
                Sequence::create(TintTo::create(0.15f, 255, 200, 120), TintTo::create(0.15f, 255, 255, 255)));
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, door);
    }
    // A frame stored turned in the atlas, drawn upright.
    if (auto* key = Sprite::createWithSpriteFrameName("demo_key.png")) {
        key->setPosition(win.width * 0.8f, win.height * 0.27f);
        key->setScale(win.width / 360);
        key->setRotation(-20);
        addChild(key, 3, "key");
    }
}

void DemoScene::addShapes() {
    const Size win = getContentSize();
    auto* shapes = DrawNode::create();
    shapes->drawSegment(Vec2(win.width * 0.1f, win.height * 0.3f), Vec2(win.width * 0.9f, win.height * 0.3f),
                        3, Color4F(0.9f, 0.8f, 0.3f, 1));
    // The corners go round the bar in order, starting at the lower left. The bar spans 0.05 to
    // 0.12 of the height, so its middle is 0.085, where the counter label and the button are
    // placed.
    const Vec2 frame[] = {{win.width * 0.05f, win.height * 0.05f},
                          {win.width * 0.95f, win.height * 0.05f},
                          {win.width * 0.95f, win.height * 0.12f},
                          {win.width * 0.05f, win.height * 0.12f}};
    shapes->drawPolygon(frame, 4, Color4F(0.1f, 0.1f, 0.2f, 0.7f), 2, Color4F(1, 1, 1, 1));
    addChild(shapes, 4, "shapes");

    // A window in the wall: a sliding light seen through a round stencil.
    auto* stencil = DrawNode::create();
    stencil->drawDot(Vec2(win.width * 0.2f, win.height * 0.6f), win.width * 0.1f, Color4F::WHITE);
    auto* window = ClippingNode::create(stencil);
    auto* light = LayerColor::create(Color4B(120, 200, 255, 255), win.width * 0.3f, win.height * 0.2f);
    light->setPosition(-win.width * 0.15f, win.height * 0.5f);
    // The two moves cancel out, +0.25 and -0.25 of the width, so each round of 4 seconds ends
    // where it began and the endless repeat does not wander off.
    light->runAction(RepeatForever::create(Sequence::create(MoveBy::create(2, Vec2(win.width * 0.25f, 0)),
                                                            MoveBy::create(2, Vec2(-win.width * 0.25f, 0)))));
    // The light goes into the clipping node, not the scene, since the stencil limits only what is
    // drawn under that node.
    window->addChild(light);
    addChild(window, 3, "window");
}

void DemoScene::addTexts() {
    const Size win = getContentSize();
    const float size = win.width / 24;
    struct Text {
        const char* name;
        const char* text;
        float x;
        float y;
        // Width limit as a fraction of the window: 0.8 in a window 640 wide gives 512. The
        // single-line texts pass 0.
        float wrap;
        TextHAlignment alignment;
    };
    const Text texts[] = {
        {"title", "Engine demo", 0.5f, 0.82f, 0, TextHAlignment::CENTER},
        {"titleJapanese", "エンジンのデモ画面です。ボタンを押してください。", 0.5f, 0.76f, 0.8f,
         TextHAlignment::CENTER},
        {"hint", "Tap the door, or press the button below to count taps.", 0.5f, 0.2f, 0.7f,
         TextHAlignment::LEFT},
        {"counter", "Taps: 0", 0.5f, 0.085f, 0, TextHAlignment::CENTER},
        {"corner", "v1", 0.93f, 0.97f, 0, TextHAlignment::RIGHT},
        {"note", "Every node kind the engine draws is on this screen.", 0.5f, 0.14f, 0.9f,
         TextHAlignment::CENTER},
    };
    for (const Text& text : texts) {
        auto* label =
            Label::createWithTTF(text.text, FONT_FILE, size, Size(win.width * text.wrap, 0), text.alignment);
        if (!label)
            continue;
        label->setPosition(win.width * text.x, win.height * text.y);
        label->setTextColor(Color4B(240, 240, 255, 255));
        // The name matters beyond looks: the button's handler finds the label to update by the
        // name "counter".
        addChild(label, 5, text.name);
    }
}

void DemoScene::addScrollingNotes() {
    const Size win = getContentSize();
    auto* notes = ScrollView::create();
    notes->setContentSize(Size(win.width * 0.34f, win.height * 0.1f));
    // The inner container is three times as tall as the view but just as wide, so there is
    // something to scroll vertically and nothing sideways.
    notes->setInnerContainerSize(Size(win.width * 0.34f, win.height * 0.3f));
    notes->setDirection(ScrollView::Direction::VERTICAL);
    notes->setPosition(win.width * 0.6f, win.height * 0.56f);
    auto* paper = LayerColor::create(Color4B(250, 240, 210, 230), win.width * 0.34f, win.height * 0.3f);
    notes->addChild(paper, 0);
    const char* lines[] = {"Drag me", "A note", "in a scroll view", "that clips", "its paper"};
    // Counted up from the bottom of the paper: the five lines land at 0.28, 0.225, 0.17, 0.115 and
    // 0.06 of the window height, all inside the paper's 0.3.
    float y = win.height * 0.28f;
    for (const char* line : lines) {
        if (auto* label = Label::createWithTTF(line, FONT_FILE, win.width / 30)) {
            label->setTextColor(Color4B(60, 40, 30, 255));
            label->setPosition(win.width * 0.17f, y);
            notes->addChild(label, 1);
        }
        // Moves down even when a label could not be made, so the other lines keep their places.
        y -= win.height * 0.055f;
    }
    // The first line is near the paper's upper edge, so the view has to start there for the notes
    // to read from the beginning.
    notes->jumpToTop();
    addChild(notes, 4, "notes");
}

void DemoScene::addParticles() {
    auto* particles = ParticleSystemQuad::create(PARTICLE_FILE);
    if (!particles)
        return;
    particles->setTotalParticles(PARTICLES);
    // Births are matched to deaths: with 200 particles living 2 seconds each, 100 a second keeps
    // the system about full. It follows setTotalParticles so that both use the same count.
    particles->setEmissionRate(static_cast<float>(PARTICLES) / particles->getLife());
    particles->setPosition(getContentSize().width / 2, getContentSize().height * 0.3f);
    addChild(particles, 6, "particles");
}

void DemoScene::addButton() {
    // The two states need a sprite each, because the pressed one is tinted grey and a shared
    // sprite would be grey in both.
    auto* normal = Sprite::createWithSpriteFrameName("demo_button.png");
    auto* pressed = Sprite::createWithSpriteFrameName("demo_button.png");
    if (!normal || !pressed)
        return;
    pressed->setColor(Color3B(180, 180, 180));
    auto* button = MenuItemSprite::create(normal, pressed, [this](Ref*) {
        ++buttonTaps_;
        AudioEngine::getInstance()->playEffect(CLICK_SOUND);
        // Looked up at every tap and not kept, so a screen without the label still counts the tap
        // and plays the click.
        if (auto* counter = dynamic_cast<Label*>(getChildByName("counter"))) {
            counter->setString("Taps: " + std::to_string(buttonTaps_));
        }
    });
    button->setName("button");
    auto* menu = Menu::create(button);
    menu->setPosition(getContentSize().width / 2, getContentSize().height * 0.085f);
    // One z step below the counter label, which sits at the same point, so the text shows on top
    // of the button.
    addChild(menu, 4, "menu");
}

}  // namespace desktop
