/*
 * Runs the animated steps of the Halloween stage: decorations when a view is built, tap steps, the
 * item step in the close-up and the ghosts of the clear scene. An action key picks one private
 * step, which adds its sprites to the view at once and then runs a tree of timed actions on that
 * view. Nothing is kept in the manager between calls; later call-backs work from the view and the
 * `done` they captured. Tap and item steps hand `done` on to be called at their end, except the
 * step that leads to the ending. Progress is read from StepActions flags and DataManager, and the
 * minigame decorations write temporary flags back.
 */
#include "HalloweenActionManager.h"

#include "ActionKey.h"
#include "AnchorSprite.h"
#include "Common.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "PopUpLayer.h"
#include "StepActions.h"
#include "StoryLayer.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

using Done = std::function<void(bool)>;

// Up and back down by `height`, each half eased in and out.
FiniteTimeAction* bob(float seconds, float height) {
    // `seconds` is the length of one half, so bob(0.5f, d) lasts a full second. The two moves
    // cancel out, which lets callers repeat it without the sprite drifting away from its place.
    return Sequence::create(EaseInOut::create(MoveBy::create(seconds, Vec2(0, height)), 1.5f),
                            EaseInOut::create(MoveBy::create(seconds, Vec2(0, -height)), 1.5f));
}

}  // namespace

HalloweenActionManager* HalloweenActionManager::manager = nullptr;

// Created on the first call and then reused; nothing here deletes it.
HalloweenActionManager* HalloweenActionManager::getInstance() {
    if (!manager) {
        manager = new HalloweenActionManager();
    }
    return manager;
}

// Builds an action that throws up sand at three spots along the view. Mode 0 plays them one after
// another, middle, left, right, for 1.5 seconds in all; another mode fires all three at once,
// larger in sound and longer in life, and lasts 0.5 seconds.
FiniteTimeAction* HalloweenActionManager::createSands(Node* view, int mode) {
    const Vec2 positions[3] = {{0.1f, 0.34f}, {0.5f, 0.34f}, {0.9f, 0.34f}};
    FiniteTimeAction* bursts[6] = {};
    // Bursts 0 to 2 are the short ones and 3 to 5 the long ones; k % 3 gives both groups the same
    // spots, so k = 4 lands at {0.5, 0.34} just as k = 1 does.
    for (int k = 0; k < 6; ++k) {
        const Vec2 at = positions[k % 3];
        // The emitter is made when the action fires, not when it is built, so a looping caller
        // gets new sand on each pass. `at` and `k` are captured by value because the loop
        // variables are gone by then; `view` is a bare pointer and must still exist.
        const auto burst = [view, at, k] {
            const Size size = view->getContentSize();
            ParticleSystemQuad* sand = ParticleSystemQuad::create("particle_shower.plist");
            if (k < 3) {
                Common::playSE("za.mp3");
            } else {
                Common::playSE("zaa.mp3");
                Common::playSE("zombie_0.mp3");
            }
            // The sounds come before this check, so they are heard even when the particle file
            // could not be loaded.
            if (!sand)
                return;
            // Without this, finished emitters would pile up on the view each time a looping
            // decoration fires.
            sand->setAutoRemoveOnFinish(true);
            sand->setPosition(at.x * size.width, at.y * size.height);
            sand->setStartSize(0.01f * size.width);
            sand->setEndSize(sand->getStartSize() / 2);
            sand->setLife(k < 3 ? 0.3f : 0.5f);
            sand->setDuration(k < 3 ? 0.2f : 0.5f);
            view->addChild(sand);
        };
        // The trailing delay spaces the bursts in a sequence: the next spot starts half a second
        // after the previous one.
        bursts[k] = Sequence::create(CallFunc::create(burst), DelayTime::create(0.5f));
    }
    if (mode == 0)
        return Sequence::create(bursts[1], bursts[0], bursts[2]);
    return Spawn::create(bursts[3], bursts[4], bursts[5]);
}

// Adds three hand sprites to the view straight away and returns the action that moves them, so
// call it once per animation and not once per pass. A run lasts 8 seconds: 2.5 rising, 4 waiting,
// 1.5 sinking.
FiniteTimeAction* HalloweenActionManager::createHands(Node* view) {
    const Size size = view->getContentSize();
    // Hands start this far below the centre and rise by the same amount. In a view 1000 high that
    // is 185, from 315 up to 500 and back to 315, ready for another pass.
    const float d = 0.185f * size.height;
    std::vector<FiniteTimeAction*> hands;
    for (int i = 0; i < 3; ++i) {
        Sprite* hand = Sprite::createWithSpriteFrameName(StepActions::format("sup_44_%d.png", i));
        if (hand) {
            hand->setPosition(size.width / 2, size.height / 2 - d);
            view->addChild(hand, 0);
        }
        // The entry is added even if the sprite is missing, so aimed() is then given a null node
        // and the list still has three actions.
        hands.push_back(StepActions::aimed(
            hand, Sequence::create(EaseIn::create(MoveBy::create(2.5f, Vec2(0, d)), 1.5f),
                                   DelayTime::create(4), CallFunc::create([] {
                                       Common::playSE("zombie_1.mp3");
                                       Common::playSE("zuzuzu.mp3");
                                   }),
                                   EaseOut::create(MoveBy::create(1.5f, Vec2(0, -d)), 1.5f))));
    }
    return Spawn::create(hands);
}

// ---- decorations ------------------------------------------------------------------------------

void HalloweenActionManager::backAction(std::string key, MainSprite* view) {
    // Whole keys are compared, and a key that matches none of them simply adds no decoration.
    if (ActionKey::isWhole(key, "spider")) {
        spiderDecoration(view);
    } else if (ActionKey::isWhole(key, "cat")) {
        catDecoration(view);
    } else if (ActionKey::isWhole(key, "tower")) {
        towerDecoration(view);
    } else if (ActionKey::isWhole(key, "ghost")) {
        ghostDecoration(view);
    } else if (ActionKey::isWhole(key, "grave")) {
        // The hands and sand appear only once flag 32 is set; before that the view stays still.
        if (StepActions::flag(32))
            graveDecoration(view);
    } else if (ActionKey::isWhole(key, "macaron")) {
        // The rising macaron belongs to the minigame, as it ends by setting a temporary flag; in
        // normal play the key does nothing.
        if (DataManager::sharedManager()->isPlayingMinigame())
            macaronDecoration(view);
    }
}

// Hangs five spiders from the middle to the right and moves each up and down without end. View 1
// uses tighter spacing, a lower top and its own depths; the other views share the second set.
void HalloweenActionManager::spiderDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    const int back = StepActions::nowBack();
    const bool firstView = back == 1;
    const float spacing = (firstView ? 0.075f : 0.15f) * size.width;
    const float top = firstView ? 0.725f : 0.95f;
    const float depthsOfFirst[5] = {0.7f, 0.6f, 0.65f, 0.7f, 0.55f};
    const float depthsOfOthers[5] = {0.9f, 0.66f, 0.78f, 0.9f, 0.55f};
    const float* depths = firstView ? depthsOfFirst : depthsOfOthers;
    const auto move = [&size](float seconds, float x, float y) {
        return EaseInOut::create(MoveTo::create(seconds, Vec2(x, y * size.height)), 1.5f);
    };
    std::vector<FiniteTimeAction*> spiders;
    for (int i = 0; i < 5; ++i) {
        Sprite* spider = Sprite::createWithSpriteFrameName(StepActions::format("sup_%d_spider.png", back));
        // In view 1 the spiders stand at 0.5, 0.575, 0.65, 0.725 and 0.8 of the width.
        const float x = size.width / 2 + i * spacing;
        if (spider) {
            spider->setPosition(x, top * size.height);
            view->addChild(spider);
        }
        const float depth = depths[i];
        // The second and third moves share out 3 seconds by depth, so each spider's round takes 3
        // + 3 + 1 + 1 = 8 seconds and the five stay in step. With top 0.725 and depth 0.55 they
        // take about 2.28 and 0.72 seconds.
        spiders.push_back(StepActions::aimed(
            spider, StepActions::endless(Sequence::create(
                        move(3, x, 0.5f), move(3 * depth / top, x, depth), DelayTime::create(1),
                        move(3 * (top - depth) / top, x, top), DelayTime::create(1)))));
    }
    view->runAction(Spawn::create(spiders));
}

// Before flag 6 is set the three cats are still pictures, the middle one with its own frame.
// Afterwards each cat has two frames that cross-fade, and they call in a fixed order that loops.
void HalloweenActionManager::catDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    const Vec2 anchors[3] = {{0.26f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0.25f}};
    const auto addCat = [view, &size](const Vec2& anchor, const std::string& frame, bool transparent) {
        AnchorSprite* cat = AnchorSprite::create(anchor, size, frame);
        if (cat) {
            if (transparent)
                cat->setOpacity(0);
            view->addChild(cat);
        }
        return cat;
    };
    if (!StepActions::flag(6)) {
        addCat(anchors[0], "sup_5_cat_0_0.png", false);
        addCat(anchors[1], "sup_5_no_hat.png", false);
        addCat(anchors[2], "sup_5_cat_2_0.png", false);
        return;
    }
    Sprite* calling[3] = {};
    Sprite* quiet[3] = {};
    // The calling frames go in first and transparent, the quiet ones after them and opaque, so the
    // view opens with three quiet cats.
    for (int c = 0; c < 3; ++c)
        calling[c] = addCat(anchors[c], StepActions::format("sup_5_cat_%d_1.png", c), true);
    for (int c = 0; c < 3; ++c)
        quiet[c] = addCat(anchors[c], StepActions::format("sup_5_cat_%d_0.png", c), false);
    const Vec2 cloudAnchors[3] = {{0.205f, 0.415f}, {0.47f, 0.415f}, {0.715f, 0.415f}};
    const Color3B tints[3] = {Color3B(0, 255, 0), Color3B(255, 0, 0), Color3B(0, 0, 255)};
    const float T = 1;
    FiniteTimeAction* calls[3] = {};
    for (int c = 0; c < 3; ++c) {
        AnchorSprite* cloud =
            AnchorSprite::create(cloudAnchors[c], size, StepActions::format("sup_5_cloud_%d.png", c));
        float scale = 1;
        if (cloud) {
            cloud->setOpacity(0);
            cloud->setColor(tints[c]);
            view->addChild(cloud);
            // The size given by create() is saved before the cloud is shrunk, since it is the size
            // the ScaleTo must grow back to.
            scale = cloud->getScale();
            cloud->setScale(0.1f);
        }
        // One call lasts 2.5 seconds: 1 to change over, 0.5 held, 1 to change back. The incoming
        // frame fades in twice as fast as the outgoing one fades out, so the cat does not turn
        // see-through halfway. The cloud is finished after about 1.83 seconds, within the same
        // call.
        calls[c] = Spawn::create(
            Sequence::create(
                Spawn::create(StepActions::fadeIn(calling[c], T / 2), StepActions::fadeOut(quiet[c], T)),
                DelayTime::create(0.5f),
                Spawn::create(StepActions::fadeOut(calling[c], T), StepActions::fadeIn(quiet[c], T / 2))),
            StepActions::sound("cat_0.mp3"),
            StepActions::aimed(
                cloud, Sequence::create(Spawn::create(FadeIn::create(T / 3), ScaleTo::create(T / 6, scale)),
                                        DelayTime::create(T / 2),
                                        Spawn::create(FadeOut::create(T), ScaleTo::create(T / 6, 0.01f)))));
    }
    // The order is 0, 1, 2, 1, 0, 2. Each call object is used twice, which works because the uses
    // follow one another; they must not be run side by side. With both pauses a round takes 16.2
    // seconds.
    view->runAction(
        StepActions::endless(Sequence::create(DelayTime::create(0.5f), calls[0], calls[1], calls[2], calls[1],
                                              calls[0], calls[2], DelayTime::create(0.7f))));
}

// Shows the tower for the current view, and once flag 20 is set adds its five pieces and rocks it.
// View 21 turns about a different anchor and swings 5 degrees instead of 15.
void HalloweenActionManager::towerDecoration(MainSprite* view) {
    const int back = StepActions::nowBack();
    const bool leaning = back == 21;
    const Vec2 anchor = leaning ? Vec2(0.656f, 0.5f) : Vec2(0.5f, 0.12f);
    const float a = leaning ? 5 : 15;
    AnchorSprite* tower =
        AnchorSprite::create(anchor, view->getContentSize(), StepActions::format("sup_%d_tower.png", back));
    if (tower)
        view->addChild(tower);
    if (!StepActions::flag(20) || !tower)
        return;
    for (const char* part : {"0_1", "2_4", "3_2", "4_3", "7_1"}) {
        Sprite* piece = Sprite::createWithSpriteFrameName(StepActions::format("sup_%d_%s.png", back, part));
        if (!piece)
            continue;
        piece->setPosition(view->getContentSize().width / 2, view->getContentSize().height / 2);
        // The pieces are children of the tower and not of the view, so they turn with it.
        tower->addChild(piece);
    }
    std::vector<FiniteTimeAction*> rocking{DelayTime::create(1)};
    // Each group of three turns sums to zero, so the loop ends upright and does not creep. With a
    // = 5 the angle goes -5, 5, 0, 5, -5, 0, -5, 5, 0. The double swings take twice the time,
    // which keeps the pace even.
    const std::pair<float, float> swings[] = {{1, -a}, {2, 2 * a}, {1, -a},    {1, a}, {2, -2 * a},
                                              {1, a},  {1, -a},    {2, 2 * a}, {1, -a}};
    for (const auto& [seconds, angle] : swings)
        rocking.push_back(EaseInOut::create(RotateBy::create(seconds, angle), 1.5f));
    view->runAction(StepActions::aimed(tower, StepActions::endless(Sequence::create(rocking))));
}

// In the dark, ghosts fade in and out in a fixed loop. In the minigame the view's own child takes
// the place of ghost 1 and stays once it has appeared.
void HalloweenActionManager::ghostDecoration(MainSprite* view) {
    const bool minigame = DataManager::sharedManager()->isPlayingMinigame();
    Node* decoy = view->getChildByName("sup_38_mistake_1.png");
    // Done before the check for darkness, so in the minigame this child is hidden even when no
    // ghosts are going to appear.
    if (minigame && decoy)
        decoy->setOpacity(0);
    if (DataManager::sharedManager()->getOtherFlag("dark").asInt() != 1)
        return;
    const float d = 0.025f * view->getContentSize().height;
    FiniteTimeAction* ghosts[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i == 1 && minigame) {
            // Runs once, apart from the loop below: the fade starts after 5 seconds, and the
            // temporary flag is set at 6, when the child is fully visible. The bobbing then goes
            // on.
            if (decoy)
                decoy->runAction(Sequence::create(
                    DelayTime::create(5),
                    Spawn::create(Sequence::create(FadeIn::create(1), StepActions::call([] {
                                                       DataManager::sharedManager()->setTemporaryFlag("ghost",
                                                                                                      1);
                                                   })),
                                  StepActions::endless(bob(0.5f, d)))));
            continue;
        }
        Sprite* ghost =
            StepActions::centredSprite(StepActions::format("sup_38_%d.png", i), true, view->getContentSize());
        if (ghost)
            view->addChild(ghost, 2);
        // Both halves last 2 seconds: the fade is 1 + 0.5 + 0.5 and the bob is two passes of 1
        // second, so the ghost is back in place as it vanishes.
        ghosts[i] = StepActions::aimed(
            ghost, Spawn::create(Sequence::create(FadeIn::create(1), StepActions::sound("ghost.mp3"),
                                                  DelayTime::create(0.5f), FadeOut::create(0.5f)),
                                 Repeat::create(bob(0.5f, d), 2)));
    }
    std::vector<FiniteTimeAction*> cycle{DelayTime::create(1)};
    // In the minigame ghosts[1] was never filled, so that order must not contain 1. Some ghosts
    // come up twice in a round, one use after the other.
    const std::vector<int> order =
        minigame ? std::vector<int>{2, 3, 0, 2, 3} : std::vector<int>{1, 2, 0, 3, 1, 2};
    for (int i : order)
        cycle.push_back(ghosts[i]);
    view->runAction(StepActions::endless(Sequence::create(cycle)));
}

// Loops a 10 second round: 2 of waiting, then hands and sand together, with the 8 seconds of the
// hands setting the length. The hand sprites are made once here, while the sand is made anew each
// round.
void HalloweenActionManager::graveDecoration(MainSprite* view) {
    FiniteTimeAction* hands = createHands(view);
    FiniteTimeAction* sands = createSands(view, 1);
    view->runAction(
        StepActions::endless(Sequence::create(DelayTime::create(2), Spawn::create(hands, sands))));
}

// After 1.5 seconds the child named in the code rises by 0.12 of the view's height, and the flag
// is set only when it has arrived, 3 seconds in.
void HalloweenActionManager::macaronDecoration(MainSprite* view) {
    const float rise = 0.12f * view->getContentSize().height;
    view->runAction(StepActions::aimed(
        view->getChildByName("sup_14_mistake.png"),
        Sequence::create(
            DelayTime::create(1.5f), EaseIn::create(MoveBy::create(1.5f, Vec2(0, rise)), 1.5f),
            StepActions::call([] { DataManager::sharedManager()->setTemporaryFlag("macaron", 1); }))));
}

// ---- taps -------------------------------------------------------------------------------------

void HalloweenActionManager::touchAction(std::string key, MainSprite* view,
                                         const std::function<void(bool)>& done) {
    // Exactly one branch is taken. Each passes `done` on to be called later, apart from "clear",
    // which does not receive it.
    if (ActionKey::isWhole(key, "candle"))
        return candleStep(view, done);
    if (ActionKey::isWhole(key, "monkey"))
        return monkeyStep(view, done);
    if (ActionKey::isWhole(key, "pig"))
        return pigStep(view, done);
    if (ActionKey::isWhole(key, "scop"))
        return scopStep(view, done);
    if (ActionKey::isWhole(key, "clear"))
        return clearStep(view);
    if (ActionKey::isWhole(key, "cantclear")) {
        // `done` is a reference to the caller's function, which may be gone when the story closes,
        // so the call-back holds its own copy.
        const Done keep = done;
        return StepActions::tellStory("notEnd", [keep] { keep(true); });
    }
    // A key without a step here still has to report back, and does so at once.
    done(true);
}

// The candle burns down over 5 seconds while the flame sinks with it and the moon fades in. The
// action starts after a 1 second pause, with the flame already burning.
void HalloweenActionManager::candleStep(MainSprite* view, const Done& done) {
    Common::playSE("huo.mp3");
    const Size size = view->getContentSize();
    ParticleSystemQuad* flame = ParticleSystemQuad::create("fire.plist");
    if (flame) {
        flame->setAutoRemoveOnFinish(true);
        flame->setPosition(0.52f * size.width, 0.625f * size.height);
        flame->setStartSize(0.08f * size.width);
        flame->setDuration(5);
        view->addChild(flame, 2);
    }
    Node* candle = view->getChildByName("sup_23_candle.png");
    // Puts the candle beneath the flame, which was added at order 2.
    if (candle)
        candle->setLocalZOrder(1);
    // ScaleTo sets both axes, so the present width is passed back in; only the height shrinks, to
    // 0.5.
    const float across = candle ? candle->getScaleX() : 1;
    Sprite* moon = StepActions::addCentred(view, "sup_23_moon.png", true);
    view->runAction(Sequence::create(
        DelayTime::create(1),
        Spawn::create(
            StepActions::aimed(flame, MoveBy::create(5, Vec2(0, -0.2f * size.height))),
            StepActions::aimed(
                candle,
                EaseIn::create(Spawn::create(ScaleTo::create(5, across, 0.5f), FadeOut::create(5)), 2)),
            StepActions::fadeIn(moon, 5)),
        StepActions::successFinish(done)));
}

// Plays a chain of pictures: one rises into view, a second throws five rings, then a view fills
// with rings one by one, and a last view closes it. All sprites are added transparent at the
// start, and the acts only fade them in.
void HalloweenActionManager::monkeyStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* first = StepActions::addCentred(view, "anim_19_0.png", true);
    FiniteTimeAction* act1 = StepActions::aimed(
        first, Spawn::create(EaseOut::create(MoveBy::create(1, Vec2(0, 0.1f * size.height)), 1.5f),
                             FadeIn::create(0.5f)));

    Sprite* thrower = StepActions::addCentred(view, "anim_19_1.png", true);
    Sprite* rings[5] = {};
    Sprite* arms[2] = {};
    if (thrower) {
        // Taken by reference so that the new sprite is stored in the array. The five rings lie on
        // the same spot, and each is revealed only when its turn comes.
        for (Sprite*& ring : rings) {
            ring = AnchorSprite::create(Vec2(0.595f, 0.4f), size, "anim_19_ring.png");
            if (ring) {
                ring->setOpacity(0);
                thrower->addChild(ring);
            }
        }
        for (int i = 0; i < 2; ++i)
            arms[i] = StepActions::addCentred(thrower, StepActions::format("anim_19_arm_%d.png", i), true);
    }
    FiniteTimeAction* act2 = Spawn::create(StepActions::fadeIn(thrower, 1), StepActions::fadeIn(rings[0], 1),
                                           StepActions::fadeIn(arms[0], 1));
    const Vec2 offsets[5] = {{-0.2f, 0.4f}, {0.05f, 0.4f}, {0.05f, 0.3f}, {-0.05f, 0.4f}, {-0.05f, 0.3f}};
    std::vector<FiniteTimeAction*> act3;
    // Ring 0 is already visible from act2, so only later rounds bring in a new ring and hide arm 1
    // again. Five throws of 0.5 seconds and four changes of 0.1 make 2.9 seconds.
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            act3.push_back(
                Spawn::create(StepActions::fadeIn(rings[i], 0.1f), StepActions::fadeOut(arms[1], 0.1f)));
        // Offsets are shares of the view: the first ring flies 0.2 to the left and 0.4 up, the
        // others stay within 0.05 sideways. Shrinking to a tenth while fading makes them recede.
        FiniteTimeAction* ringThrow = StepActions::aimed(
            rings[i],
            Spawn::create(JumpBy::create(0.5f, Vec2(offsets[i].x * size.width, offsets[i].y * size.height),
                                         0.5f * size.height, 1),
                          FadeOut::create(0.5f), ScaleBy::create(0.5f, 0.1f), StepActions::sound("hyu.mp3")));
        act3.push_back(Spawn::create(StepActions::fadeIn(arms[1], 0.2f), ringThrow));
    }

    Sprite* ringView = StepActions::addCentred(view, "back_20.png", true);
    std::vector<FiniteTimeAction*> act5;
    for (int i = 0; i < 5; ++i) {
        // These rings are children of the ring view; if that view is missing they are not created
        // either.
        Sprite* ring =
            ringView ? StepActions::addCentred(ringView, StepActions::format("sup_20_ring_%d.png", i), true)
                     : nullptr;
        act5.push_back(Spawn::create(StepActions::sound("koto.mp3"), StepActions::fadeIn(ring, 0.2f)));
    }
    Sprite* lastView = StepActions::addCentred(view, "back_19.png", true);
    view->runAction(Sequence::create(act1, DelayTime::create(0.5f), act2, Sequence::create(act3),
                                     DelayTime::create(1), StepActions::fadeIn(ringView, 1),
                                     DelayTime::create(1), Sequence::create(act5), DelayTime::create(0.5f),
                                     StepActions::fadeIn(lastView, 1), StepActions::successFinish(done)));
}

// The pig squashes and stretches while its arms and stick shake and a cloud puffs up. The three
// run together, and `done` follows when the longest has ended.
void HalloweenActionManager::pigStep(MainSprite* view, const Done& done) {
    Common::playSE("pig_1.mp3");
    Node* pig = view->getChildByName("sup_16_pig.png");
    // ScaleTo is absolute, so the factors are applied to the present scale. At 0.5 the pig goes to
    // 0.55 by 0.45, then 0.5 by 0.525, and ends at exactly 0.5.
    const float s = pig ? pig->getScale() : 1;
    FiniteTimeAction* squeak = StepActions::aimed(
        pig, Sequence::create(ScaleTo::create(0.2f, 1.1f * s, 0.9f * s), ScaleTo::create(0.2f, s, 1.05f * s),
                              ScaleTo::create(0.2f, s)));
    // Each turn is undone by its opposite, so the part ends at its old angle; two rounds take 0.6
    // seconds, as long as the squeak.
    const auto shake = [view](const char* frame, float angle) {
        return StepActions::aimed(
            view->getChildByName(frame),
            Repeat::create(Sequence::create(RotateBy::create(0.15f, angle), RotateBy::create(0.15f, -angle)),
                           2));
    };
    FiniteTimeAction* limbs = Spawn::create(shake("sup_16_arm_left.png", -5),
                                            shake("sup_16_arm_right.png", 5), shake("sup_16_stick.png", 5));
    AnchorSprite* cloud =
        AnchorSprite::create(Vec2(0.6f, 0.675f), view->getContentSize(), "sup_16_cloud.png");
    if (cloud) {
        cloud->setOpacity(0);
        cloud->setScale(0.1f);
        view->addChild(cloud);
    }
    FiniteTimeAction* puff = StepActions::cloudPuff(cloud);
    view->runAction(
        Sequence::create(Spawn::create(squeak, puff, limbs), StepActions::call([done] { done(true); })));
}

// A scoop digs three times, sand bursts spot by spot, then all spots burst as the hands come up.
// `done` is called about 14.5 seconds in: 4 + 0.5 + 1.5 + 0.5 + 8.
void HalloweenActionManager::scopStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    AnchorSprite* scoop = AnchorSprite::create(Vec2(0.61f, 0.375f), size, "anim_44_scop.png");
    if (scoop) {
        scoop->setOpacity(0);
        view->addChild(scoop);
    }
    const float d = 0.1f * size.width;
    // One stroke goes down and to the left, waits, and comes back by the same distance and angle,
    // so it can be repeated. Using `d` on both axes keeps the path at 45 degrees.
    FiniteTimeAction* dig = Sequence::create(
        EaseIn::create(Spawn::create(MoveBy::create(0.25f, Vec2(-d, -d)), RotateBy::create(0.25f, 10)), 1.5f),
        StepActions::sound("dig.mp3"), DelayTime::create(0.3f),
        EaseOut::create(Spawn::create(MoveBy::create(0.25f, Vec2(d, d)), RotateBy::create(0.25f, -10)),
                        1.5f));
    // The scoop is tilted and moved to its starting point while still transparent, and only then
    // faded in.
    FiniteTimeAction* digging = StepActions::aimed(
        scoop, Sequence::create(RotateBy::create(0.1f, -10), MoveBy::create(0.5f, Vec2(d, d)),
                                FadeIn::create(0.5f), Repeat::create(dig, 3), FadeOut::create(0.5f)));
    FiniteTimeAction* oneByOne = createSands(view, 0);
    FiniteTimeAction* together = createSands(view, 1);
    // The hands are added to the view now, although they move only after the digging and the first
    // sand.
    FiniteTimeAction* hands = createHands(view);
    view->runAction(Sequence::create(digging, DelayTime::create(0.5f), oneByOne, DelayTime::create(0.5f),
                                     Spawn::create(together, hands),
                                     StepActions::call([done] { done(true); })));
}

void HalloweenActionManager::clearStep(MainSprite* view) {
    // The ending replaces the scene: done is never called, so the blocking layer stays.
    Common::playSE("gacha.mp3");
    StepActions::addCentred(view, "sup_1_open.png", false);
    // The half second lets the opened picture be seen before the ending begins.
    view->runAction(
        Sequence::create(DelayTime::create(0.5f), StepActions::call([] { StepActions::endingChain(5); })));
}

// ---- the close-up and the clear scene ---------------------------------------------------------

bool HalloweenActionManager::itemAction(std::string key, PopUpLayer* closeUp,
                                        const std::function<void(bool)>& done) {
    // True means only that the step was taken on; `done` comes later, when the story ends.
    if (ActionKey::isWhole(key, "candy")) {
        candyStep(closeUp, done);
        return true;
    }
    return false;
}

// Changes the picture in the close-up at once and then shows the "candy" story, whose end calls
// `done`.
void HalloweenActionManager::candyStep(PopUpLayer* closeUp, const Done& done) {
    if (closeUp->itemSprite)
        closeUp->itemSprite->setSpriteFrame("candy_1.png");
    const Done keep = done;
    StoryLayer* story = StoryLayer::create("candy", [keep](Ref*) { keep(true); });
    Node* parent = closeUp->getParent();
    // If the story or the parent is missing, `done` is still called, so the caller is not left
    // waiting for a story that never opens.
    if (!story || !parent) {
        log("ストーリー %s を表示できません", "candy");
        done(true);
        return;
    }
    // Over the close-up and its blocking layer.
    parent->addChild(story, 999);
}

void HalloweenActionManager::clearAction(std::string key, Sprite* successSprite) {
    // Only the "clear" key uses the sprite, and it must not be null there; "checkItem" just takes
    // item 13 away.
    if (ActionKey::isWhole(key, "clear"))
        ghostsOnClear(successSprite);
    else if (ActionKey::isWhole(key, "checkItem"))
        DataManager::sharedManager()->removeItemWithID(13);
}

// Adds two ghosts to the sprite that fade in, bob and fade out in a loop for as long as the sprite
// lives.
void HalloweenActionManager::ghostsOnClear(Sprite* successSprite) {
    const float d = 0.05f * successSprite->getContentSize().height;
    for (int i = 0; i < 2; ++i) {
        Sprite* ghost =
            StepActions::addCentred(successSprite, StepActions::format("clear_ghost_%d.png", i), true);
        if (!ghost)
            break;
        // The starting delay is inside the loop, so the rounds differ: 4.5 + 1 + 0.5 = 6 seconds
        // for the first ghost and 6.5 for the second. They drift apart over time instead of
        // keeping a fixed gap.
        successSprite->runAction(
            StepActions::aimed(ghost, StepActions::endless(Sequence::create(
                                          DelayTime::create(0.5f * i),
                                          Spawn::create(FadeIn::create(1), Repeat::create(bob(0.75f, d), 3)),
                                          FadeOut::create(1), DelayTime::create(0.5f)))));
    }
}
