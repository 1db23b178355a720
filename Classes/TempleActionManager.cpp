/*
 * Runs the temple's animated scenes from string keys. One entry point decorates a view as it is
 * set up, mostly with endless loops; the other plays the step belonging to a tap. A step adds its
 * sprites to the view, composes their movements into one sequence run on that view, and reports
 * through the done call-back at its end. A key that matches no step reports success at once. Only
 * the pig keys carry something from one tap to the next, the passcode held by the DataManager.
 */
#include "TempleActionManager.h"

#include "ActionKey.h"
#include "AnchorSprite.h"
#include "Common.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "StepActions.h"
#include "SwitchSprite.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

using Done = std::function<void(bool)>;

// Compared with the whole passcode, so its length must agree with the limit of 6 in pigStep.
const char* const PIG_ANSWER = "587146";

// A key pressed down and springing back to the scale it had.
FiniteTimeAction* press(Node* key) {
    // The scales below are absolute, so they are multiplied by the key's own. A key at 0.5 goes to
    // 0.55 by 0.45, then 0.475 by 0.525, and back to 0.5.
    const float s = key ? key->getScale() : 1;
    return StepActions::aimed(
        key, Sequence::create(ScaleTo::create(0.2f, 1.1f * s, 0.9f * s),
                              ScaleTo::create(0.2f, 0.95f * s, 1.05f * s), ScaleTo::create(0.2f, s)));
}

// Ten squashing hops over the 3 s of a mouse's run.
FiniteTimeAction* squashes() {
    // The second scaling is the exact inverse of the first, so a hop leaves no trace. Being
    // relative, both also work on a mouse mirrored to a horizontal scale of -1. Ten times 0.3 s
    // gives the 3 s of the jump they accompany.
    return Repeat::create(
        Sequence::create(ScaleBy::create(0.15f, 1.1f, 0.9f), ScaleBy::create(0.15f, 1 / 1.1f, 1 / 0.9f)), 10);
}

// The notes a pig key sends up, coloured by its digit. The row has four keys: a digit beyond
// them takes the place of its key in the row, so that its notes still rise inside the view.
void addNotes(MainSprite* view, int key) {
    ParticleSystemQuad* notes = ParticleSystemQuad::create("particle_music.plist");
    if (!notes)
        return;
    const Size size = view->getContentSize();
    // Key 7 takes place 3 and rises at 0.8 of the width; key 4 takes place 0, at 0.2.
    const int place = key % 4;
    const Color4F colours[4] = {Color4F(1, 0, 0, 1), Color4F(0, 0, 1, 1), Color4F(0, 1, 1, 1),
                                Color4F(1, 1, 0, 1)};
    // The colour goes by the key and not by its place: 0, 1 and 2 have their own, and any other
    // key is yellow.
    const Color4F start = colours[key >= 0 && key < 3 ? key : 3];
    // Each press adds a new emitter, so each has to remove itself when it has finished.
    notes->setAutoRemoveOnFinish(true);
    notes->setPosition((0.2f + 0.2f * place) * size.width, 0.55f * size.height);
    notes->setSpeed(size.height / 3);
    notes->setStartSize(0.1f * size.width);
    // Whole-number division pairs the places: 0 and 1 send notes up to the left at 120 degrees, 2
    // and 3 up to the right at 60.
    notes->setAngle(120 - 60 * (place / 2));
    notes->setGravity(Vec2(0, -0.3f * size.height));
    notes->setStartColor(start);
    // The same colour with no alpha, so that the notes fade out without changing hue.
    notes->setEndColor(Color4F(start.r, start.g, start.b, 0));
    view->addChild(notes);
}

// A candle's flare before the Buddha; its colour values are the room's own, beyond 0 to 1.
void addCandleFire(MainSprite* view, float x) {
    ParticleSystemQuad* fire = ParticleSystemQuad::create("fire.plist");
    if (!fire)
        return;
    const Size size = view->getContentSize();
    fire->setPosition(x * size.width, 0.625f * size.height);
    fire->setLife(1);
    fire->setStartSize(0.025f * size.width);
    fire->setStartColor(Color4F(100, 0, 100, 150));
    fire->setSpeed(0.01f * size.width);
    // The flare gives off particles for one second and then removes itself, so nothing has to put
    // it out.
    fire->setDuration(1);
    fire->setAutoRemoveOnFinish(true);
    view->addChild(fire);
}

}  // namespace

TempleActionManager* TempleActionManager::manager = nullptr;

TempleActionManager* TempleActionManager::getInstance() {
    // Made on first use and then kept for all later calls.
    if (!manager) {
        manager = new TempleActionManager();
    }
    return manager;
}

// ---- decorations ------------------------------------------------------------------------------

void TempleActionManager::backAction(std::string key, MainSprite* view) {
    if (ActionKey::isWhole(key, "monkey")) {
        monkeyDecoration(view);
    } else if (ActionKey::isWhole(key, "light")) {
        lightDecoration(view);
    } else if (ActionKey::isWhole(key, "mouse")) {
        mouseDecoration(view);
    } else if (ActionKey::isWhole(key, "tanuki")) {
        // Half size is where tanukiStep leaves the animal, so a view entered with flag 33 set
        // shows it already shrunk.
        Node* tanuki = view->getChildByName("sup_5_tanuki.png");
        if (StepActions::flag(33) && tanuki)
            tanuki->setScale(0.5f);
    } else if (ActionKey::isWhole(key, "clear")) {
        // The minigame is played in the finished room: entering its last view must not end the
        // game again.
        if (!DataManager::sharedManager()->isPlayingMinigame())
            StepActions::endingChain(5);
    }
}

// The arms are added before their bodies so that the bodies are drawn over them. Until flag 13 is
// set the red monkey has the armless picture and only the green one strikes.
void TempleActionManager::monkeyDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    const bool redMonkey = StepActions::flag(13);
    AnchorSprite* greenArm = AnchorSprite::create(Vec2(0.64f, 0.58f), size, "sup_33_green_arm.png");
    if (greenArm)
        view->addChild(greenArm);
    StepActions::addCentred(view, "sup_33_green_body.png", false);
    Node* greenWood = view->getChildByName("sup_33_green_wood.png");
    Node* redWood = view->getChildByName("sup_33_red_wood.png");
    // One blow: the arm swings 60 degrees, the sound plays, the wood squashes and recovers while
    // the arm swings back, and a second passes. Turn and scale both return to their start, so the
    // endless loop does not drift.
    const auto strike = [](Node* arm, Node* wood) {
        return Sequence::create(
            StepActions::aimed(arm, EaseIn::create(RotateBy::create(0.15f, -60), 1.5f)),
            StepActions::sound("poku.mp3"),
            Spawn::create(
                StepActions::aimed(wood, Sequence::create(ScaleBy::create(0.1f, 1.05f, 0.95f),
                                                          ScaleBy::create(0.1f, 1 / 1.05f, 1 / 0.95f))),
                StepActions::aimed(arm, EaseOut::create(RotateBy::create(0.15f, 60), 1.5f))),
            DelayTime::create(1));
    };
    FiniteTimeAction* green = strike(greenArm, greenWood);
    FiniteTimeAction* cycle = green;
    if (redMonkey) {
        AnchorSprite* redArm = AnchorSprite::create(Vec2(0.7f, 0.45f), size, "sup_33_red_arm.png");
        if (redArm)
            view->addChild(redArm);
        FiniteTimeAction* red = strike(redArm, redWood);
        // The rhythm is green, red, green, then red three times, with an extra second to mark
        // where it begins again.
        cycle = Sequence::create(green, red, green, red, red, red, DelayTime::create(1));
    } else {
        StepActions::addCentred(view, "sup_33_red_arm_none.png", false);
    }
    StepActions::addCentred(view, "sup_33_red_body.png", false);
    view->runAction(StepActions::endless(cycle));
}

void TempleActionManager::lightDecoration(MainSprite* view) {
    FiniteTimeAction* blinks[4] = {};
    for (int i = 0; i < 4; ++i) {
        Sprite* light = StepActions::addCentred(view, StepActions::format("sup_37_%d.png", i), true);
        blinks[i] = StepActions::aimed(
            light, Sequence::create(EaseOut::create(FadeIn::create(0.2f), 2), FadeOut::create(0.2f)));
    }
    // The lights blink in the order 1, 2, 0, 3, 3, 0. At 0.4 s a blink, with the leading second, a
    // round takes 3.4 s, and the pause shows where the order starts.
    view->runAction(StepActions::endless(Sequence::create(DelayTime::create(1), blinks[1], blinks[2],
                                                          blinks[0], blinks[3], blinks[3], blinks[0])));
}

// Six mice cross from the right edge to the left and back, in a line made from three pictures. All
// the outward runs form one group and all the returns another, so no mouse turns before the last
// has arrived.
void TempleActionManager::mouseDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    const float hop = 0.04f * size.height;
    const int frames[6] = {0, 1, 2, 0, 2, 1};
    std::vector<FiniteTimeAction*> outward;
    std::vector<FiniteTimeAction*> back;
    for (int i = 0; i < 6; ++i) {
        AnchorSprite* mouse =
            AnchorSprite::create(Vec2(0.5f, 0.33f), size, StepActions::format("sup_27_%d.png", frames[i]));
        float y = 0.33f * size.height;
        if (mouse) {
            // The jumps go to absolute points, so each mouse's own height is kept as the target;
            // otherwise it would change level during the run.
            y = mouse->getPositionY();
            mouse->setPositionX(size.width);
            view->addChild(mouse);
        }
        // Mouse i sets off 1.5 + 0.25 * i seconds into its group: mouse 0 at 1.5 s, mouse 5 at
        // 2.75 s. With the 3 s run the group lasts 5.75 s and a full round 11.5 s. Only mouse 2
        // squeaks, once in each direction.
        const auto start = [i] {
            return Sequence::create(DelayTime::create(1.5f + 0.25f * i), StepActions::call([i] {
                                        if (i == 2)
                                            Common::playSE("nyu.mp3");
                                    }));
        };
        // Mirrors the mouse in no time. It is used before and after the return, so each round
        // starts with the mouse facing as it did at first.
        const auto flip = [] { return ScaleBy::create(0, -1, 1); };
        outward.push_back(StepActions::aimed(
            mouse,
            Sequence::create(start(), Spawn::create(JumpTo::create(3, Vec2(0, y), hop, 10), squashes()))));
        back.push_back(StepActions::aimed(
            mouse, Sequence::create(
                       start(), flip(),
                       Spawn::create(JumpTo::create(3, Vec2(size.width, y), hop, 10), squashes()), flip())));
    }
    view->runAction(StepActions::endless(Sequence::create(Spawn::create(outward), Spawn::create(back))));
    // Added last so that it lies over the mice.
    StepActions::addCentred(view, "sup_27_cover.png", false);
}

// ---- taps -------------------------------------------------------------------------------------

void TempleActionManager::touchAction(std::string key, MainSprite* view,
                                      const std::function<void(bool)>& done) {
    // Keys without an argument must match whole; "money" and "pig" are prefixes followed by a
    // digit, so "money1" gives coin 1.
    if (ActionKey::isWhole(key, "match"))
        return matchStep(view, done);
    if (ActionKey::isWhole(key, "towel"))
        return towelStep(view, done);
    if (ActionKey::hasPrefix(key, "money"))
        return moneyStep(ActionKey::digitArgument(key, "money"), view, done);
    if (ActionKey::hasPrefix(key, "pig"))
        return pigStep(ActionKey::digitArgument(key, "pig"), view, done);
    if (ActionKey::isWhole(key, "cloud"))
        return cloudStep(view, done);
    if (ActionKey::isWhole(key, "tanuki"))
        return tanukiStep(view, done);
    // An unknown key still answers, so the caller is not left waiting for a step that does not
    // exist.
    done(true);
}

void TempleActionManager::matchStep(MainSprite* view, const Done& done) {
    Common::playSE("huo.mp3");
    const Size size = view->getContentSize();
    if (ParticleSystemQuad* fire = ParticleSystemQuad::create("fire.plist")) {
        fire->setAutoRemoveOnFinish(true);
        fire->setPosition(size.width / 2, 0.85f * size.height);
        fire->setStartSize(0.04f * size.width);
        view->addChild(fire);
    }
    // The call-back is copied into the action, because the reference passed in may be gone when it
    // runs two seconds later. The same holds for the other steps.
    view->runAction(Sequence::create(DelayTime::create(2), StepActions::call([view, done] {
                                         Common::playSE("pinpon.mp3");
                                         // A view without switches is only logged and the step
                                         // still succeeds. Otherwise the first switch moves, and
                                         // done follows at once without waiting for any fade of
                                         // the switch.
                                         if (view->switchList.empty())
                                             log("スイッチがありません");
                                         else
                                             view->switchList[0]->switching([](Ref*) {});
                                         done(true);
                                     })));
}

void TempleActionManager::towelStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    const float d = 0.1f * size.height;
    Sprite* towel = StepActions::addCentred(view, "anim_23_0.png", true);
    // The towel goes up half of d and then swings by the full d, so it rubs between d/2 above and
    // d/2 below its start. The strokes take 0.25 + 0.25 + 3 * 0.5 = 2 s, the time of the sideways
    // move they run beside.
    FiniteTimeAction* scrub = Sequence::create(
        MoveBy::create(0.25f, Vec2(0, d / 2)), MoveBy::create(0.25f, Vec2(0, -d)),
        Repeat::create(
            Sequence::create(MoveBy::create(0.25f, Vec2(0, d)), MoveBy::create(0.25f, Vec2(0, -d))), 3));
    FiniteTimeAction* wiping = StepActions::aimed(
        towel, Sequence::create(FadeIn::create(0.7f), StepActions::sound("goshigoshi.mp3"),
                                Spawn::create(MoveBy::create(2, Vec2(0.1f * size.width, 0)), scrub),
                                FadeOut::create(0.3f)));
    Sprite* hint = StepActions::addCentred(view, "sup_23_hint.png", true);
    // The stain gives way to the hint in the same half second, after the wiping is over.
    view->runAction(
        Sequence::create(wiping,
                         Spawn::create(StepActions::fadeOut(view->getChildByName("sup_23_stain.png"), 0.5f),
                                       StepActions::fadeIn(hint, 0.5f), StepActions::fadeOut(towel, 0.5f),
                                       StepActions::sound("pinpon.mp3")),
                         StepActions::call([done] { done(true); })));
}

void TempleActionManager::moneyStep(int coin, MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    // Coin 0 is the 5 yen piece and coin 1 the 100 yen piece; any other number counts as 500 yen.
    const char* coinFrame = coin == 0   ? "sup_29_5yen.png"
                            : coin == 1 ? "sup_29_100yen.png"
                                        : "sup_29_500yen.png";
    AnchorSprite* coinSprite = AnchorSprite::create(Vec2(0.5f, 0.4f), size, coinFrame);
    if (coinSprite)
        view->addChild(coinSprite);
    // The first turn of 7.5 degrees centres the swings of 15, so the coin rocks between 7.5
    // degrees either way.
    FiniteTimeAction* wobble = Sequence::create(
        RotateBy::create(0.1f, 7.5f),
        Repeat::create(Sequence::create(RotateBy::create(0.1f, -15), RotateBy::create(0.1f, 15)), 5));
    // The coin dips for a second, then flies for 1.5 s while shrinking to half. Its fade waits 0.9
    // s and lasts 0.6 s, so it vanishes just as it lands.
    FiniteTimeAction* toss = Sequence::create(
        StepActions::aimed(
            coinSprite,
            Sequence::create(
                MoveBy::create(1, Vec2(0, -0.05f * size.height)),
                Spawn::create(ScaleBy::create(1.5f, 0.5f), StepActions::sound("hyu.mp3"), wobble,
                              JumpBy::create(1.5f, Vec2(0, 0.25f * size.height), 0.4f * size.height, 1),
                              Sequence::create(DelayTime::create(0.9f), FadeOut::create(0.6f))))),
        StepActions::sound("chalin.mp3"), DelayTime::create(1));

    Sprite* buddha = StepActions::addCentred(view, "anim_buddha.png", true);
    // The candle fires are created inside a call so that they flare after the sound, not while the
    // sequence is still being put together.
    FiniteTimeAction* appearance =
        Sequence::create(StepActions::fadeIn(buddha, 2.5f), DelayTime::create(1),
                         StepActions::sound("horror.mp3"), StepActions::call([view] {
                             addCandleFire(view, 0.455f);
                             addCandleFire(view, 0.555f);
                         }),
                         DelayTime::create(1));

    FiniteTimeAction* revelation = nullptr;
    // Each of these two coins reveals its own picture. The Buddha is removed while the opaque
    // picture covers it, so fading the picture out brings back the plain view.
    if (coin == 0 || coin == 1) {
        Sprite* picture = StepActions::addCentred(view, coin == 0 ? "back_36.png" : "back_26.png", true);
        revelation = Sequence::create(StepActions::fadeIn(picture, 2.5f), DelayTime::create(1),
                                      StepActions::aimed(buddha, RemoveSelf::create()),
                                      StepActions::sound("pinpon.mp3"), DelayTime::create(1),
                                      StepActions::fadeOut(picture, 2), DelayTime::create(1));
    } else {
        // The third picture also carries a mark, added after it so as to lie on top. The mark
        // appears once the picture is fully there, and both leave together.
        Sprite* picture = StepActions::addCentred(view, "back_48.png", true);
        Sprite* mark = StepActions::addCentred(view, "sup_48_mark.png", true);
        revelation = Sequence::create(
            StepActions::fadeIn(picture, 2.5f), StepActions::aimed(buddha, RemoveSelf::create()),
            StepActions::sound("pinpon.mp3"), StepActions::fadeIn(mark, 0.7f), DelayTime::create(1),
            Spawn::create(StepActions::fadeOut(picture, 2), StepActions::fadeOut(mark, 2)));
    }
    view->runAction(
        Sequence::create(toss, appearance, revelation, StepActions::call([done] { done(true); })));
}

void TempleActionManager::pigStep(int key, MainSprite* view, const Done& done) {
    DataManager* data = DataManager::sharedManager();
    Node* pigKey = view->getChildByName(StepActions::format("sup_41_%d.png", key));
    FiniteTimeAction* note = StepActions::call([view, key] {
        Common::playSE(StepActions::format("syamisen_%d.mp3", key).c_str());
        addNotes(view, key);
    });
    // A full code is dropped only when the next key arrives, so the answer must start a fresh
    // group of six. Pressing 1587146 fills the code with 158714 and starts the next one with 6.
    if (data->getPasscode().size() >= 6)
        data->resetPasscode();
    data->appendPasscode(std::to_string(key));
    log("入力中 %s", data->getPasscode().c_str());
    // Once flag 32 is set the right code no longer counts as solving. The result is fixed at the
    // tap and captured, so later presses cannot alter what this one reports.
    const bool solved = data->getPasscode() == PIG_ANSWER && !StepActions::flag(32);
    // Queued before the animation starts, so the flag is already in the list when done is called.
    if (solved)
        view->pendingFlagIDs.push_back(27);
    // The code has changed by now, but done waits for the key's 0.6 s spring. It receives false
    // for every press that does not complete the answer.
    view->runAction(Sequence::create(Spawn::create(press(pigKey), note), StepActions::call([done, solved] {
                                         if (solved)
                                             Common::playSE("pinpon.mp3");
                                         done(solved);
                                     })));
}

// The blank key takes no part in the passcode: it springs like the others, puffs out a cloud and
// always succeeds.
void TempleActionManager::cloudStep(MainSprite* view, const Done& done) {
    Common::playSE("pig_1.mp3");
    AnchorSprite* cloud = AnchorSprite::create(Vec2(0.8f, 0.55f), view->getContentSize(), "sup_41_cloud.png");
    if (cloud) {
        // Starts invisible and at a tenth of its size, before the puff is built on it.
        cloud->setOpacity(0);
        cloud->setScale(0.1f);
        view->addChild(cloud);
    }
    FiniteTimeAction* puff = StepActions::cloudPuff(cloud);
    view->runAction(Sequence::create(Spawn::create(press(view->getChildByName("sup_41_none.png")), puff),
                                     StepActions::call([done] { done(true); })));
}

void TempleActionManager::tanukiStep(MainSprite* view, const Done& done) {
    Sprite* picture = StepActions::addCentred(view, "back_5.png", true);
    AnchorSprite* tanuki = nullptr;
    if (picture) {
        // Lets the door and the tanuki fade in together with the picture they are attached to;
        // without it they would stand at full opacity before it.
        picture->setCascadeOpacityEnabled(true);
        if (Sprite* door = Sprite::createWithSpriteFrameName("sup_5_door.png")) {
            // Reuses the picture's position in the view as a position inside the picture, which
            // agrees only while the picture is as large as the view.
            door->setPosition(picture->getPosition());
            picture->addChild(door);
        }
        tanuki = AnchorSprite::create(Vec2(0.5f, 0.07f), view->getContentSize(), "sup_5_tanuki.png");
        if (tanuki)
            picture->addChild(tanuki);
    }
    // Tilts 5 degrees, swings by 10 three times and turns back 5, ending upright. That is 0.25 + 3
    // * 0.5 + 0.25 = 2 s, the same as the shrinking it accompanies.
    FiniteTimeAction* sway = Sequence::create(
        RotateBy::create(0.25f, 5),
        Repeat::create(Sequence::create(RotateBy::create(0.25f, -10), RotateBy::create(0.25f, 10)), 3),
        RotateBy::create(0.25f, -5));
    view->runAction(Sequence::create(
        StepActions::fadeIn(picture, 1), DelayTime::create(1), StepActions::sound("magic07.mp3"),
        StepActions::aimed(tanuki, Spawn::create(EaseIn::create(ScaleTo::create(2, 0.5f), 1.5f), sway)),
        DelayTime::create(1), StepActions::successFinish(done)));
}
