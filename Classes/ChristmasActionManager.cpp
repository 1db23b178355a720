/*
 * Runs the animated decorations, puzzle steps and ending of a room script. A view is decorated by
 * key through backAction() and a tap is routed by key through touchAction(); both put sprites on
 * the view and let action sequences run on it carry the timing. Progress lives in DataManager
 * flags, which decide what a decoration shows and whether a placed ball opens the ending. A tap
 * step reports through its done callback when its sequence ends; the ending instead alternates
 * sequences with stories, each stage starting the next, up to the clear scene.
 */
#include "ChristmasActionManager.h"

#include "ActionKey.h"
#include "AdfurikunNativeManager.h"
#include "AnchorSprite.h"
#include "Common.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "RotateSprite.h"
#include "StepActions.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

using Done = std::function<void(bool)>;

}  // namespace

// Made by the first getInstance() call and kept from then on; the ending callbacks capture this
// object and rely on it staying.
ChristmasActionManager* ChristmasActionManager::manager = nullptr;

ChristmasActionManager* ChristmasActionManager::getInstance() {
    if (!manager) {
        manager = new ChristmasActionManager();
    }
    return manager;
}

// The parent lends only its size; the caller still has to add the sprite. Pass true for sprites
// that a later action fades in.
Sprite* ChristmasActionManager::createSpriteToCenter(std::string frame, bool transparent, Node* parent) {
    return StepActions::centredSprite(frame, transparent, parent->getContentSize());
}

ParticleSystemQuad* ChristmasActionManager::getFireParticle(Node* node) {
    ParticleSystemQuad* fire = ParticleSystemQuad::create("fire.plist");
    if (!fire)
        return nullptr;
    const Size size = node->getContentSize();
    fire->setAutoRemoveOnFinish(true);
    fire->setPosition(0.5f * size.width, 0.5f * size.height);
    fire->setTotalParticles(100);
    fire->setPosVar(Vec2(0.05f * size.width, 0));
    fire->setStartSize(0.05f * size.width);
    // View 2 shows a smaller fire lower down. At a width of 600 the spread drops from 30 to 15 and
    // the start size from 30 to 24, with 30 particles instead of 100.
    if (StepActions::nowBack() == 2) {
        fire->setPosition(0.5f * size.width, 0.335f * size.height);
        fire->setPosVar(Vec2(0.025f * size.width, 0));
        fire->setStartSize(0.04f * size.width);
        const float speed = 0.025f * size.height;
        fire->setSpeed(speed);
        fire->setSpeedVar(speed / 3);
        fire->setTotalParticles(30);
    }
    return fire;
}

// ---- decorations ------------------------------------------------------------------------------

void ChristmasActionManager::backAction(std::string key, MainSprite* view) {
    // Flags pick the state to show: the train is moved out only while flag 4 is unset, the fire
    // needs flag 24 and the tree lights need flag 30. The rats test flag 26 themselves. An unknown
    // key adds nothing.
    if (ActionKey::isWhole(key, "train")) {
        if (!StepActions::flag(4))
            trainDecoration(view);
    } else if (ActionKey::isWhole(key, "monkey")) {
        monkeyDecoration(view);
    } else if (ActionKey::isWhole(key, "rats")) {
        ratsDecoration(view);
    } else if (ActionKey::isWhole(key, "fire")) {
        if (StepActions::flag(24))
            view->addChild(getFireParticle(view));
    } else if (ActionKey::isWhole(key, "tree")) {
        if (StepActions::flag(30))
            treeDecoration(view);
    }
}

// Parks the train half a view width left of the edge, where a centred sprite as wide as the view
// just ends at x = 0. trainStep() later drives it to the centre from there.
void ChristmasActionManager::trainDecoration(MainSprite* view) {
    log("train");
    if (Node* train = view->getChildByName("sup_31_train.png"))
        train->setPosition(-0.5f * view->getContentSize().width, 0.5f * view->getContentSize().height);
}

// Loops a pattern of two swinging pieces: first, first, second, first, both. One swing takes 0.5 +
// 0.5 + 0.5 + 0.3 = 1.8 s, so a round lasts 5 × 1.8 + 1.5 = 10.5 s.
void ChristmasActionManager::monkeyDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    const bool minigame = DataManager::sharedManager()->isPlayingMinigame();
    FiniteTimeAction* swings[2] = {};
    for (int i = 0; i < 2; ++i) {
        // A view with fewer pieces swings what it has; the missing swing keeps its time.
        Node* piece = i < static_cast<int>(view->rotateList.size()) ? view->rotateList[i] : nullptr;
        const float angle = i == 0 ? -45 : 45;
        // In the minigame the decoy takes the first piece's place: as a child it inherits the
        // swing, while the piece itself is invisible and, with cascading off, does not hide the
        // child.
        if (piece && i == 0 && minigame) {
            piece->setOpacity(0);
            piece->setCascadeOpacityEnabled(false);
            if (Node* decoy =
                    view->getChildByName(StepActions::format("sup_%d_mistake.png", StepActions::nowBack()))) {
                // Leaving the parent drops its reference, so this one keeps the decoy alive until
                // it has its new parent.
                RefPtr<Node> keep(decoy);
                decoy->removeFromParentAndCleanup(false);
                piece->addChild(decoy);
            }
        }
        const auto bell = [view, i, size] {
            // Tested at each ring, not when the action is built, so the bell follows the view
            // number and minigame state of that moment. Only view 9 rings.
            if (StepActions::nowBack() != 9 || (i == 0 && DataManager::sharedManager()->isPlayingMinigame()))
                return;
            Common::playSE("handbell.mp3");
            ParticleSystemQuad* notes = ParticleSystemQuad::create("particle_music.plist");
            if (!notes)
                return;
            const float s = 0.15f * size.width;
            notes->setAutoRemoveOnFinish(true);
            // The two bursts mirror each other: the first starts at a quarter of the width, flies
            // up and left at 135 degrees and is pulled right; the second starts at three quarters,
            // at 45 degrees, and is pulled left.
            notes->setPosition((i == 0 ? 0.25f : 0.75f) * size.width, 0.55f * size.height);
            notes->setLife(1.5f);
            notes->resetSystem();
            notes->setStartSize(s);
            notes->setEndSize(s);
            notes->setGravity(Vec2((i == 0 ? 2.5f : -2.5f) * s, -s));
            notes->setStartColor(i == 0 ? Color4F(0, 0, 1, 1) : Color4F(1, 0, 0, 1));
            notes->setEndColor(i == 0 ? Color4F(0, 0, 255, 0) : Color4F(255, 0, 0, 0));
            notes->setAngle(135 - 90 * i);
            notes->setSpeed(3 * s);
            view->addChild(notes);
        };
        swings[i] =
            StepActions::aimed(piece, Sequence::create(EaseInOut::create(RotateBy::create(0.5f, angle), 2),
                                                       CallFunc::create(bell), DelayTime::create(0.5f),
                                                       EaseInOut::create(RotateBy::create(0.5f, -angle), 2),
                                                       DelayTime::create(0.3f)));
    }
    // The same swing objects recur in the sequence, which works because no object overlaps itself:
    // where both pieces swing together, each appears once.
    view->runAction(
        StepActions::endless(Sequence::create(swings[0], swings[0], swings[1], swings[0],
                                              Spawn::create(swings[0], swings[1]), DelayTime::create(1.5f))));
}

// Before flag 26 four rats bob in place, whatever the view number; after it only view 34 has
// anything to show, rats popping out in shrinking groups.
void ChristmasActionManager::ratsDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    const int back = StepActions::nowBack();
    if (!StepActions::flag(26)) {
        const float heights[4] = {0.02f, 0.04f, 0.08f, 0.06f};
        std::vector<FiniteTimeAction*> bobs;
        for (int i = 0; i < 4; ++i) {
            // View 34 doubles the travel: rat 2 rises 0.08 × 2 = 16% of the view height in 3 s and
            // sinks back in 3 s.
            const float bob = heights[i] * size.height * (back == 34 ? 2 : 1);
            Sprite* rat =
                createSpriteToCenter(StepActions::format("sup_%d_rat_%d.png", back, i), false, view);
            // Order 3 keeps the rats under the board that baloonStep() adds at order 4 before
            // taking them away.
            if (rat)
                view->addChild(rat, 3);
            bobs.push_back(
                StepActions::aimed(rat, StepActions::endless(Sequence::create(
                                            EaseInOut::create(MoveBy::create(3, Vec2(0, bob)), 1.5f),
                                            EaseInOut::create(MoveBy::create(3, Vec2(0, -bob)), 1.5f)))));
        }
        view->runAction(Spawn::create(bobs));
        return;
    }
    if (back != 34)
        return;
    const Vec2 hidden(0.5f * size.width, 0.4f * size.height);
    // Indexed by frame number, so entries 0 to 3 stay null and must not be used.
    FiniteTimeAction* popUps[8] = {};
    for (int j = 4; j < 8; ++j) {
        Sprite* rat = createSpriteToCenter(StepActions::format("ani_rat_%d.png", j), false, view);
        const Size ratSize = rat ? rat->getContentSize() : Size();
        if (rat) {
            rat->setPosition(hidden);
            view->addChild(rat);
        }
        // Half the rat's own size as target puts its lower left corner on the view's origin, given
        // a centred anchor. Each pop-up takes 0.3 + 0.5 + 0.5 + 0.5 = 1.8 s.
        popUps[j] = StepActions::aimed(
            rat, Sequence::create(DelayTime::create(0.3f),
                                  MoveTo::create(0.5f, Vec2(ratSize.width / 2, ratSize.height / 2)),
                                  CallFunc::create([j] {
                                      // Rat 7 belongs to every group, so giving the sound to it
                                      // alone yields one sound per appearance.
                                      if (j == 7)
                                          Common::playSE("nyu.mp3");
                                  }),
                                  DelayTime::create(0.5f), MoveTo::create(0.5f, hidden)));
    }
    FiniteTimeAction* all = Spawn::create(popUps[4], popUps[5], popUps[6], popUps[7]);
    FiniteTimeAction* three = Spawn::create(popUps[4], popUps[5], popUps[7]);
    FiniteTimeAction* two = Spawn::create(popUps[4], popUps[7]);
    if (!DataManager::sharedManager()->isPlayingMinigame()) {
        // Groups of 4, 3, 2, 1 and 1 rats make a round of 1 + 5 × 1.8 = 10 s.
        view->runAction(StepActions::endless(
            Sequence::create(DelayTime::create(1), all, three, two, popUps[7], popUps[7])));
        return;
    }
    Node* decoy = view->getChildByName("sup_34_mistake.png");
    const Size decoySize = decoy ? decoy->getContentSize() : Size();
    if (decoy)
        decoy->setPosition(hidden);
    // The minigame round runs once. After the groups of 4, 3 and 2 the decoy comes out in place of
    // the single rat and stays out; the temporary flag is set only when it has arrived.
    view->runAction(Sequence::create(
        DelayTime::create(1), all, three, two,
        StepActions::aimed(
            decoy, Sequence::create(DelayTime::create(0.3f),
                                    MoveTo::create(0.5f, Vec2(decoySize.width / 2, decoySize.height / 2)),
                                    CallFunc::create([] {
                                        Common::playSE("nyu.mp3");
                                        DataManager::sharedManager()->setTemporaryFlag("rat_mistake", 1);
                                    })))));
}

// Lights flash in the order 1, 1, 1, 0, 2 after a pause of 1 s. They start transparent and each
// flash ends transparent, so every repeat begins from the same state.
void ChristmasActionManager::treeDecoration(MainSprite* view) {
    FiniteTimeAction* blinks[3] = {};
    for (int k = 0; k < 3; ++k) {
        Sprite* light = createSpriteToCenter(
            StepActions::format("sup_%d_tree_%d.png", StepActions::nowBack(), k), true, view);
        if (light)
            view->addChild(light);
        blinks[k] = StepActions::aimed(
            light, Sequence::create(StepActions::sound("shine.mp3"), FadeIn::create(0.5f),
                                    DelayTime::create(0.5f), EaseOut::create(FadeOut::create(0.7f), 1.5f)));
    }
    view->runAction(StepActions::endless(
        Sequence::create(DelayTime::create(1), blinks[1], blinks[1], blinks[1], blinks[0], blinks[2])));
}

// ---- the clear step and the close-up ----------------------------------------------------------

void ChristmasActionManager::clearAction(std::string key, Sprite*) {
    DataManager* data = DataManager::sharedManager();
    log("クリアにする");
    log("%d:::%d", data->getEnableFlagWithFlagID(34) ? 1 : 0, data->getEnableFlagWithFlagID(35) ? 1 : 0);
    if (!ActionKey::isWhole(key, "clear"))
        return;
    log("クリアにする2");
    // ballStep() reads these two flags: with both set, placing either ball 0 or ball 1 leads
    // straight to the ending.
    data->setEnableFlag(34);
    data->setEnableFlag(35);
    data->removeItemWithID(12);
    data->removeItemWithID(14);
}

// Handles no item: false is returned and the callback is not called.
bool ChristmasActionManager::itemAction(std::string, PopUpLayer*, const std::function<void(bool)>&) {
    return false;
}

// ---- taps -------------------------------------------------------------------------------------

void ChristmasActionManager::touchAction(std::string key, MainSprite* view,
                                         const std::function<void(bool)>& done) {
    // Whole names and prefixes do not collide here: "baloon" differs from "ball" at its fourth
    // letter. The argument matters only for the balls; for the axe anything after the prefix is
    // ignored.
    if (ActionKey::isWhole(key, "train"))
        return trainStep(view, done);
    if (ActionKey::isWhole(key, "putPicture"))
        return putPictureStep(view, done);
    if (ActionKey::isWhole(key, "movePicture"))
        return movePictureStep(view, done);
    if (ActionKey::isWhole(key, "pendulum"))
        return pendulumStep(view, done);
    if (ActionKey::hasPrefix(key, "axe"))
        return axeStep(view, done);
    if (ActionKey::isWhole(key, "fire"))
        return fireStep(view, done);
    if (ActionKey::isWhole(key, "baloon"))
        return baloonStep(view, done);
    if (ActionKey::isWhole(key, "putStar"))
        return putStarStep(view, done);
    if (ActionKey::isWhole(key, "lightup"))
        return lightupStep(view, done);
    if (ActionKey::hasPrefix(key, "ball"))
        return ballStep(ActionKey::digitArgument(key, "ball"), view, done);
    if (ActionKey::isWhole(key, "dontopen")) {
        // A copy, because the story may end after this call has returned and the caller's
        // reference has gone.
        const Done keep = done;
        return StepActions::tellStory("dontopen", [keep] { keep(true); });
    }
    // An unknown key still has to report back, or the layer that blocks touches during a step
    // would stay.
    done(true);
}

void ChristmasActionManager::trainStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* rail = createSpriteToCenter("sup_31_rail.png", true, view);
    view->addChild(rail);
    Node* train = view->getChildByName("sup_31_train.png");
    // Raised above the rail, which was added later and would cover a train of equal order.
    if (train)
        train->setLocalZOrder(2);
    view->runAction(Sequence::create(
        StepActions::fadeIn(rail, 1), StepActions::sound("kacha.mp3"), DelayTime::create(1),
        StepActions::sound("train.mp3"),
        StepActions::aimed(
            train, EaseInOut::create(MoveTo::create(5, Vec2(0.5f * size.width, 0.5f * size.height)), 2)),
        StepActions::successFinish(done)));
}

void ChristmasActionManager::putPictureStep(MainSprite* view, const Done& done) {
    Common::playSE("kacha.mp3");
    Sprite* picture = createSpriteToCenter("sup_10_picture.png", true, view);
    view->addChild(picture);
    Sprite* buttons = createSpriteToCenter("sup_10_buttons.png", true, view);
    view->addChild(buttons);
    view->runAction(Sequence::create(StepActions::fadeIn(picture, 1), DelayTime::create(1),
                                     StepActions::sound("pinpon.mp3"), StepActions::fadeIn(buttons, 1),
                                     DelayTime::create(1), StepActions::call([done] { done(true); })));
}

// Shows the change on a close-up of view 10 laid over the current view: the closed panel fades out
// while the opened one fades in above it.
void ChristmasActionManager::movePictureStep(MainSprite* view, const Done& done) {
    Sprite* closeUp = createSpriteToCenter("back_10.png", true, view);
    Node* closedPanel = nullptr;
    if (closeUp) {
        // Cascading lets one fade-in of the close-up bring its three children with it; none of
        // them has a fade-in of its own.
        closeUp->setCascadeOpacityEnabled(true);
        view->addChild(closeUp);
        closedPanel = StepActions::addCentred(closeUp, "sup_10_close.png", false);
        StepActions::addCentred(closeUp, "sup_10_picture.png", false);
        StepActions::addCentred(closeUp, "sup_10_buttons.png", false);
    }
    Sprite* opened = createSpriteToCenter("sup_10_open.png", true, view);
    if (opened) {
        opened->setCascadeOpacityEnabled(true);
        view->addChild(opened);
        StepActions::addCentred(opened, "sup_10_radder.png", false);
    }
    view->runAction(Sequence::create(
        StepActions::fadeIn(closeUp, 1), DelayTime::create(0.7f), StepActions::sound("zuzuzu.mp3"),
        Spawn::create(StepActions::fadeOut(closedPanel, 0.7f), StepActions::fadeIn(opened, 0.7f)),
        DelayTime::create(0.7f), StepActions::successFinish(done)));
}

void ChristmasActionManager::pendulumStep(MainSprite* view, const Done& done) {
    Sprite* first = createSpriteToCenter("back_24.png", true, view);
    view->addChild(first);
    Sprite* second = createSpriteToCenter("back_25.png", true, view);
    if (second) {
        second->setCascadeOpacityEnabled(true);
        view->addChild(second);
        StepActions::addCentred(second, "sup_25_star.png", false);
    }
    view->runAction(Sequence::create(StepActions::fadeIn(first, 1), DelayTime::create(1),
                                     StepActions::sound("gacha.mp3"), StepActions::fadeIn(second, 1),
                                     DelayTime::create(1), StepActions::successFinish(done)));
}

void ChristmasActionManager::axeStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    AdfurikunNativeManager::getInstance()->hideNativeAd();
    const Size size = view->getContentSize();
    // The anchor is both position and pivot, so the turns below rotate the axe about this point of
    // its picture.
    AnchorSprite* axe = AnchorSprite::create(Vec2(0.165f, 0.755f), size, "anim_30_axe.png");
    if (axe) {
        axe->setOpacity(0);
        view->addChild(axe);
    }
    Node* logs[2] = {view->getChildByName("sup_30_wood_0.png"), view->getChildByName("sup_30_wood_1.png")};
    // Order 3 puts the logs in front of the axe, which is added at order 0.
    for (Node* wood : logs) {
        if (wood)
            wood->setLocalZOrder(3);
    }
    // The turns cancel out and the moves add up to (-0.15, -0.3) of the view size: the pivot rises
    // from (0.165, 0.755) to a height of 0.855 and lands at (0.015, 0.455).
    FiniteTimeAction* swing = Sequence::create(
        EaseInOut::create(
            Spawn::create(MoveBy::create(1, Vec2(0, 0.1f * size.height)), RotateBy::create(1, -30)), 2),
        DelayTime::create(1),
        EaseIn::create(Spawn::create(MoveBy::create(0.5f, Vec2(-0.15f * size.width, -0.4f * size.height)),
                                     RotateBy::create(0.5f, 30)),
                       2));
    view->runAction(Sequence::create(StepActions::fadeIn(axe, 1), DelayTime::create(1),
                                     StepActions::aimed(axe, swing), StepActions::sound("firewood.mp3"),
                                     StepActions::fadeOut(logs[0], 0.1f), StepActions::fadeOut(logs[1], 0.1f),
                                     StepActions::fadeOut(axe, 0.6f), DelayTime::create(1),
                                     StepActions::call([done] { done(true); })));
}

void ChristmasActionManager::fireStep(MainSprite* view, const Done& done) {
    Common::playSE("huo.mp3");
    view->addChild(getFireParticle(view));
    Node* snowman = view->getChildByName("sup_14_snowman.png");
    Sprite* water = createSpriteToCenter("sup_14_water.png", true, view);
    view->addChild(water);
    Sprite* dart = createSpriteToCenter("sup_14_dart.png", true, view);
    view->addChild(dart);
    // One second of fire alone, then the snowman goes: its fade-out and the fade-ins of water and
    // dart share the same second.
    view->runAction(
        Sequence::create(DelayTime::create(1),
                         Spawn::create(StepActions::fadeOut(snowman, 1), StepActions::fadeIn(water, 1),
                                       StepActions::fadeIn(dart, 1)),
                         DelayTime::create(1), StepActions::successFinish(done)));
}

void ChristmasActionManager::baloonStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* board = createSpriteToCenter("anim_rat.png", true, view);
    if (board) {
        board->setCascadeOpacityEnabled(true);
        view->addChild(board, 4);
    }
    // Flights are offsets in fractions of the view: dart 0 leaves (0.5, 0.6) and has faded out at
    // (0.6, 0.55).
    const Vec2 flights[4] = {{0.1f, -0.05f}, {0.05f, -0.05f}, {-0.05f, -0.05f}, {-0.1f, -0.05f}};
    const Vec2 anchors[4] = {{0.07f, 0.86f}, {0.35f, 0.86f}, {0.63f, 0.86f}, {0.893f, 0.86f}};
    std::vector<FiniteTimeAction*> throws;
    std::vector<FiniteTimeAction*> falls;
    std::vector<FiniteTimeAction*> removals;
    for (int i = 0; i < 4; ++i) {
        Sprite* dart = createSpriteToCenter(StepActions::format("sup_34_dart_%d.png", i), true, view);
        if (dart) {
            dart->setPosition(0.5f * size.width, 0.6f * size.height);
            view->addChild(dart);
        }
        throws.push_back(StepActions::aimed(
            dart, Sequence::create(FadeIn::create(1), StepActions::sound("hyu.mp3"),
                                   Spawn::create(MoveBy::create(0.2f, Vec2(flights[i].x * size.width,
                                                                           flights[i].y * size.height)),
                                                 FadeOut::create(0.2f)))));

        AnchorSprite* rat = AnchorSprite::create(anchors[i], size, StepActions::format("ani_rat_%d.png", i));
        if (rat) {
            // The x from the anchor is kept, but the rat starts above the top edge, at 1.2 of the
            // height.
            rat->setPositionY(1.2f * size.height);
            if (board)
                board->addChild(rat);
        }
        const float x = anchors[i].x * size.width;
        // Starts are staggered by 0.2 s, so rat 3 drops after 1.6 s. 390 degrees is one full turn
        // and a lean of 30.
        falls.push_back(StepActions::aimed(
            rat,
            Sequence::create(DelayTime::create(1 + 0.2f * i), StepActions::sound("fall.mp3"),
                             EaseIn::create(Spawn::create(RotateBy::create(1, 390),
                                                          MoveTo::create(1, Vec2(x, 0.3f * size.height))),
                                            1.5f),
                             StepActions::sound("bohu.mp3"), RemoveSelf::create())));

        removals.push_back(StepActions::aimed(
            view->getChildByName(StepActions::format("sup_34_rat_%d.png", i)), RemoveSelf::create()));
    }
    // Added after the rats, so at equal order it is drawn over them.
    if (board)
        StepActions::addCentred(board, "anim_cover.png", false);
    // The throws run one after another, the falls together. The view's own rats are taken away
    // only once the board has faded in over them, so their removal does not show, and when the
    // board fades out the view is already empty of them.
    view->runAction(Sequence::create(Sequence::create(throws), StepActions::fadeIn(board, 0.7f),
                                     StepActions::sound("pan.mp3"), Spawn::create(removals),
                                     DelayTime::create(0.5f), Spawn::create(falls), DelayTime::create(0.7f),
                                     StepActions::fadeOut(board, 1), StepActions::successFinish(done)));
}

void ChristmasActionManager::putStarStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* moving = createSpriteToCenter("anim_35.png", true, view);
    view->addChild(moving);
    Sprite* star = createSpriteToCenter("sup_35_star.png", true, view);
    view->addChild(star);
    // The moving picture travels right and up by 12% and 6% of the view, waits, then swaps with
    // the placed star in a cross-fade; it ends transparent but stays a child of the view.
    view->runAction(Sequence::create(
        StepActions::aimed(moving,
                           Sequence::create(FadeIn::create(0.7f),
                                            MoveBy::create(1, Vec2(0.12f * size.width, 0.06f * size.height)),
                                            DelayTime::create(1))),
        Spawn::create(StepActions::fadeOut(moving, 1), StepActions::fadeIn(star, 1),
                      StepActions::sound("kacha.mp3")),
        DelayTime::create(0.5f), StepActions::successFinish(done)));
}

void ChristmasActionManager::lightupStep(MainSprite* view, const Done& done) {
    Sprite* back = createSpriteToCenter("back_16.png", true, view);
    view->addChild(back);
    Sprite* light = createSpriteToCenter("sup_16_light.png", true, view);
    view->addChild(light);
    view->runAction(Sequence::create(StepActions::fadeIn(back, 1), DelayTime::create(0.7f),
                                     StepActions::fadeIn(light, 0.7f), StepActions::successFinish(done)));
}

void ChristmasActionManager::ballStep(int ball, MainSprite* view, const Done& done) {
    Common::playSE("kacha.mp3");
    Sprite* sprite = createSpriteToCenter(StepActions::format("sup_27_ball_%d.png", ball), true, view);
    view->addChild(sprite);
    const bool first = StepActions::flag(34);
    const bool second = StepActions::flag(35);
    // Each flag counts for the opposite ball: with only flag 34 set, ball 1 completes the pair
    // while ball 0 takes the ordinary path below. The flags are read before done is called, so
    // they show the state prior to this placement.
    const bool complete = (first && ball == 1) || (second && ball == 0);
    log("%d:::%d:::%d", first ? 1 : 0, second ? 1 : 0, ball);
    if (!complete) {
        view->runAction(Sequence::create(StepActions::fadeIn(sprite, 0.7f), DelayTime::create(0.5f),
                                         StepActions::successFinish(done)));
        return;
    }
    // The ending replaces the scene: done is never called, so the blocking layer stays.
    Node* chain = view->getChildByName("sup_27_chain.png");
    view->runAction(Sequence::create(StepActions::fadeIn(sprite, 0.7f), DelayTime::create(0.5f),
                                     StepActions::sound("chain.mp3"), StepActions::fadeOut(chain, 0.7f),
                                     DelayTime::create(0.5f),
                                     StepActions::call([this, view] { startEnding(view); })));
}

// ---- the ending -------------------------------------------------------------------------------

void ChristmasActionManager::startEnding(MainSprite* view) {
    // A story may change the view behind it; the view must outlive the stage that uses it.
    RefPtr<MainSprite> keep(view);
    StepActions::tellStory("ending", [this, keep] { endingFinale(keep.get()); });
}

// Shows the first pig, swaps it for the second, covers both with the pig layer and ends in a
// close-up, then tells the next story.
void ChristmasActionManager::endingFinale(MainSprite* view) {
    Common::playBGM(DataManager::sharedManager()->getBgmName(true).c_str());
    const Size size = view->getContentSize();
    Sprite* finale = createSpriteToCenter("back_3.png", true, view);
    Sprite* pigA = nullptr;
    Sprite* pigB = nullptr;
    if (finale) {
        finale->setCascadeOpacityEnabled(true);
        view->addChild(finale);
        for (const char* frame : {"sup_3_ball_0.png", "sup_3_ball_1.png", "sup_3_reindeer.png",
                                  "sup_3_clock.png", "sup_3_snow.png"})
            StepActions::addCentred(finale, frame, false);
        // Both pigs are children of the finale, so removing it later takes them along.
        pigA = createSpriteToCenter("anim_26_pig.png", true, view);
        finale->addChild(pigA);
        pigB = createSpriteToCenter("anim_26_pig_1.png", true, view);
        finale->addChild(pigB);
    }
    Sprite* pigLayer = createSpriteToCenter("anim_back.png", true, view);
    AnchorSprite* pigCloseUp = nullptr;
    Vec2 closeUpPosition;
    float closeUpScale = 1;
    if (pigLayer) {
        pigLayer->setCascadeOpacityEnabled(false);
        view->addChild(pigLayer);
        pigCloseUp = AnchorSprite::create(Vec2(0.675f, 0.485f), size, "anim_pig.png");
        if (pigCloseUp) {
            // Remembered before the close-up is moved to the corner, as the last move and scaling
            // return to these values.
            closeUpPosition = pigCloseUp->getPosition();
            closeUpScale = pigCloseUp->getScale();
            pigCloseUp->setPosition(0, 0);
            pigLayer->addChild(pigCloseUp);
        }
    }
    RefPtr<MainSprite> keep(view);
    // The layer is held through the story, because endingLastScene() still has to remove it.
    RefPtr<Node> keepLayer(pigLayer);
    // The finale is dropped only when the pig layer has faded in over it. Enlarging the close-up
    // fourfold in 0.1 s sets the start for the 2 s in which it shrinks and slides to its place.
    view->runAction(Sequence::create(
        StepActions::fadeIn(finale, 1), DelayTime::create(1), StepActions::fadeIn(pigA, 1),
        DelayTime::create(1), Spawn::create(StepActions::fadeIn(pigB, 1), StepActions::fadeOut(pigA, 1)),
        DelayTime::create(1), StepActions::fadeIn(pigLayer, 1),
        StepActions::aimed(finale, RemoveSelf::create()),
        StepActions::aimed(pigCloseUp, ScaleBy::create(0.1f, 4)), DelayTime::create(1),
        StepActions::fadeIn(pigCloseUp, 1),
        StepActions::aimed(pigCloseUp, EaseOut::create(Spawn::create(ScaleTo::create(2, closeUpScale),
                                                                     MoveTo::create(2, closeUpPosition)),
                                                       2)),
        StepActions::call([this, keep, keepLayer] {
            StepActions::tellStory("ending1",
                                   [this, keep, keepLayer] { endingLastScene(keep.get(), keepLayer.get()); });
        })));
}

namespace {

// The last pig's jump: a curve by offsets over 10 s with a sparkle every 1.8 s.
FiniteTimeAction* lastPigJump(MainSprite* view, Sprite* lastPig, const Vec2& control, const Vec2& end) {
    const Size size = view->getContentSize();
    const auto sparkle = [view, lastPig, size] {
        ParticleSystemQuad* sparkles = ParticleSystemQuad::create("kirakira.plist");
        if (!sparkles)
            return;
        sparkles->setAutoRemoveOnFinish(true);
        // Read when the sparkle fires, so each burst starts where the pig is then; added to the
        // view and not to the pig, it stays behind while the pig flies on.
        sparkles->setPosition(lastPig->getPosition());
        sparkles->setGravity(Vec2(0, -0.02f * size.height));
        sparkles->setLife(3);
        sparkles->setAngle(-90);
        sparkles->setStartSize(0.1f * size.width);
        sparkles->setSpeed(0.1f * size.height);
        sparkles->setDuration(0.5f);
        view->addChild(sparkles);
    };
    BezierConfig curve;
    curve.controlPoint_1 = Vec2(0, 0);
    curve.controlPoint_2 = control;
    curve.endPosition = end;
    // Five sparkles at 1.8 s intervals take 9 s, so the last one fires before the 10 s curve ends.
    return StepActions::aimed(
        lastPig, Spawn::create(BezierBy::create(10, curve),
                               Repeat::create(
                                   Sequence::create(DelayTime::create(1.8f), CallFunc::create(sparkle)), 5)));
}

}  // namespace

// The pig jumps by (0.7, 0.25) of the view from (-0.2, 0.5) and rests at (0.5, 0.75) while the
// story is told; endingLastJump() continues from there.
void ChristmasActionManager::endingLastScene(MainSprite* view, Node* pigLayer) {
    Common::playBGM("ending_christmas_1.mp3");
    const Size size = view->getContentSize();
    Sprite* lastBack = createSpriteToCenter("last_back.png", true, view);
    view->addChild(lastBack);
    Sprite* lastPig = createSpriteToCenter("last_pig.png", false, view);
    if (lastPig && lastBack) {
        lastPig->setPosition(-0.2f * size.width, 0.5f * size.height);
        lastBack->addChild(lastPig);
    }
    // Without a background the pig was never added to a parent, so the later actions are given no
    // target.
    if (!lastBack)
        lastPig = nullptr;
    RefPtr<MainSprite> keep(view);
    // Keeps the pig for endingLastJump(), which runs only after the story has ended.
    RefPtr<Sprite> keepPig(lastPig);
    view->runAction(Sequence::create(StepActions::fadeIn(lastBack, 2),
                                     StepActions::aimed(pigLayer, RemoveSelf::create()), DelayTime::create(2),
                                     lastPigJump(view, lastPig, Vec2(0.35f * size.width, 0.25f * size.height),
                                                 Vec2(0.7f * size.width, 0.25f * size.height)),
                                     DelayTime::create(1), StepActions::call([this, keep, keepPig] {
                                         StepActions::tellStory("ending2", [this, keep, keepPig] {
                                             endingLastJump(keep.get(), keepPig.get());
                                         });
                                     })));
}

// From (0.5, 0.75) the pig leaves by (0.7, -0.1) to (1.2, 0.65), past the right edge. The closing
// callbacks use nothing of the view, so no reference is held for them.
void ChristmasActionManager::endingLastJump(MainSprite* view, Sprite* lastPig) {
    const Size size = view->getContentSize();
    view->runAction(Sequence::create(
        lastPigJump(view, lastPig, Vec2(0.35f * size.width, 0), Vec2(0.7f * size.width, -0.1f * size.height)),
        StepActions::call(
            [] { StepActions::tellStory("ending3", [] { StepActions::fadeToClearScene(6); }); })));
}
