/*
 * Plays the animated parts of one room by building action trees and running them on the view. A
 * string key selects the work: backAction starts the decorations that go with a picture,
 * touchAction plays the answer to a tap, and clearAction handles an item. The tap steps report
 * through `done` at the end of their action sequence, so they return long before it is called. The
 * ending is a chain in which a story's call-back starts the next stage. Game state is kept in
 * DataManager and read through flags, while nodes needed later travel in the lambdas, held by
 * RefPtr where a story lies in between.
 */
#include "TokyoActionManager.h"

#include "ActionKey.h"
#include "AnchorSprite.h"
#include "Common.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "StepActions.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

namespace {

using Done = std::function<void(bool)>;

// Each digit is a key number and so also an index into PIANO_NOTES: 3, 2, 0, 0, 1, 3 sounds ra_1,
// mi_1, fa, fa, si, ra_1. pianoStep compares only when six digits are in, so a code of another
// length needs that number changed too.
const char* const PIANO_ANSWER = "320013";
// The piano's notes by key; a key beyond them plays nothing.
const char* const PIANO_NOTES[4] = {"fa.mp3", "si.mp3", "mi_1.mp3", "ra_1.mp3"};

// Up by `height` eased out, then down eased in: 0.2 s.
Sequence* hop(float height) {
    // The two moves cancel out, so the hop can be repeated without the node drifting.
    return Sequence::create(EaseOut::create(MoveBy::create(0.1f, Vec2(0, height)), 1.5f),
                            EaseIn::create(MoveBy::create(0.1f, Vec2(0, -height)), 1.5f));
}

// Up and down by 0.01 h, 1.25 s.
Sequence* ufoBob(float height) {
    // Also ends where it began. Two bobs last 2.5 s, which ufoDecoration relies on to fill one
    // appearance.
    return Sequence::create(EaseInOut::create(MoveBy::create(0.625f, Vec2(0, height)), 1.5f),
                            EaseInOut::create(MoveBy::create(0.625f, Vec2(0, -height)), 1.5f));
}

// The frames of `pattern` for the numbers given, shown 1/30 s each without end.
void runEndlessFrames(Sprite* sprite, const char* pattern, std::initializer_list<int> numbers) {
    // Callers pass the result of a sprite creation directly, so null is accepted here.
    if (!sprite)
        return;
    std::vector<SpriteFrame*> frames;
    // A number whose frame is not in the cache is left out and the rest still play. {1, 2} with
    // "heri_%d.png" gives heri_1 and heri_2, a loop of 2/30 s.
    for (int number : numbers) {
        if (SpriteFrame* frame =
                SpriteFrameCache::getInstance()->getSpriteFrameByName(StepActions::format(pattern, number)))
            frames.push_back(frame);
    }
    if (frames.empty())
        return;
    sprite->runAction(
        Animate::create(Animation::createWithSpriteFrames(frames, 1.0f / 30, StepActions::ENDLESS)));
}

}  // namespace

// Filled by the first getInstance. Call-backs of the piano and the ending capture `this`, so the
// object has to outlive the actions that are running.
TokyoActionManager* TokyoActionManager::manager = nullptr;

TokyoActionManager* TokyoActionManager::getInstance() {
    if (!manager) {
        manager = new TokyoActionManager();
    }
    return manager;
}

// ---- decorations ------------------------------------------------------------------------------

void TokyoActionManager::backAction(std::string key, MainSprite* view) {
    // Keys are compared whole, and a key not listed draws nothing. The flag tests here hide a
    // decoration completely until its flag is set; "hole" and "wheel" are started regardless and
    // look at their flags themselves.
    if (ActionKey::isWhole(key, "long_light")) {
        if (StepActions::flag(18))
            longLightDecoration(view);
    } else if (ActionKey::isWhole(key, "hole")) {
        holeDecoration(view);
    } else if (ActionKey::isWhole(key, "wheel")) {
        wheelDecoration(view);
    } else if (ActionKey::isWhole(key, "wheel_out")) {
        if (StepActions::flag(26))
            wheelOutDecoration(view);
    } else if (ActionKey::isWhole(key, "ufo")) {
        ufoDecoration(view);
    }
}

void TokyoActionManager::longLightDecoration(MainSprite* view) {
    // The frame depends on the picture being shown: for number 6 it is "anim_6_light.png".
    Sprite* light =
        StepActions::addCentred(view, StepActions::format("anim_%d_light.png", StepActions::nowBack()), true);
    if (!light)
        return;
    // One blink takes 0.3 s, and the 0.3 s pause after the last one separates the groups so that
    // they can be counted. group(3) therefore lasts 3 * 0.3 + 0.3 = 1.2 s.
    const auto group = [](unsigned int blinks) {
        return Sequence::create(Repeat::create(Sequence::create(EaseOut::create(FadeIn::create(0.15f), 1.5f),
                                                                EaseIn::create(FadeOut::create(0.15f), 1.5f)),
                                               blinks),
                                DelayTime::create(0.3f));
    };
    // The blinks come as 3, 5, 2, 1. With the leading second as a gap between rounds, one round
    // lasts 1 + 1.2 + 1.8 + 0.9 + 0.6 = 5.5 s.
    light->runAction(
        StepActions::endless(Sequence::create(DelayTime::create(1), group(3), group(5), group(2), group(1))));
}

void TokyoActionManager::holeDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    const float dx = 0.05f * size.width;
    // In the minigame two sprites already in the view slide apart, the first to the left and the
    // second to the right, wait a second and return. The normal mouse and its flag are not
    // considered then.
    if (DataManager::sharedManager()->isPlayingMinigame()) {
        view->runAction(
            StepActions::aimed(view->getChildByName("sup_35_mistake.png"),
                               Sequence::create(MoveBy::create(0.5f, Vec2(-dx, 0)), DelayTime::create(1),
                                                MoveBy::create(1, Vec2(dx, 0)))));
        view->runAction(StepActions::aimed(
            view->getChildByName("sup_35_mistake_1.png"),
            Sequence::create(MoveBy::create(0.5f, Vec2(dx, 0)), DelayTime::create(1),
                             MoveBy::create(1, Vec2(-dx, 0)), StepActions::call([] {
                                 // Set as the last part of the sequence, so the flag goes up only
                                 // after the sprite is back, 0.5 + 1 + 1 = 2.5 s after the start.
                                 DataManager::sharedManager()->setTemporaryFlag("mistake_mouse", 1);
                             }))));
        return;
    }
    // Once flag 24 is set the hole stays empty.
    if (StepActions::flag(24))
        return;
    AnchorSprite* mouse = AnchorSprite::create(Vec2(0.592f, 0.379f), size, "anim_35_mouse.png");
    if (!mouse)
        return;
    view->addChild(mouse);
    // One trip of 5% of the width to the right and back. The sprite then rests at its starting
    // point and remains a child of the view.
    mouse->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(dx, 0)), DelayTime::create(1),
                                      MoveBy::create(1, Vec2(-dx, 0))));
}

void TokyoActionManager::wheelDecoration(MainSprite* view) {
    // Has to be added before startWheel runs, because startWheel looks the wheel up in the view by
    // this frame name.
    if (AnchorSprite* wheel =
            AnchorSprite::create(Vec2(0.5f, 0.547f), view->getContentSize(), "sup_6_rotate.png"))
        view->addChild(wheel);
    StepActions::addCentred(view, "sup_6_cover.png", false);
    // An empty call-back is enough here: with reveal false startWheel returns before it touches
    // `done`.
    if (StepActions::flag(26))
        startWheel(false, view, Done());
}

void TokyoActionManager::wheelOutDecoration(MainSprite* view) {
    // The mouse is not created here but expected among the view's children, under a name holding
    // the current picture's number.
    Node* mouse = view->getChildByName(StepActions::format("sup_%d_mouse.png", StepActions::nowBack()));
    view->runAction(
        StepActions::aimed(mouse, StepActions::endless(hop(0.005f * view->getContentSize().height))));
}

void TokyoActionManager::ufoDecoration(MainSprite* view) {
    const bool minigame = DataManager::sharedManager()->isPlayingMinigame();
    const float height = 0.01f * view->getContentSize().height;
    Sprite* ufos[4] = {};
    FiniteTimeAction* passes[4] = {};
    // One pass per UFO: the fades and the wait take 1 + 0.5 + 1 = 2.5 s, the same as two bobs of
    // 1.25 s, so it stops moving just as it vanishes. With the pause a pass lasts 3 s. Changing
    // one of these times means changing the other.
    for (int i = 0; i < 4; ++i) {
        ufos[i] = StepActions::addCentred(view, StepActions::format("ufo_%d.png", i), true);
        passes[i] = Sequence::create(
            StepActions::sound("ufo.mp3"),
            StepActions::aimed(
                ufos[i], Spawn::create(
                             Sequence::create(FadeIn::create(1), DelayTime::create(0.5f), FadeOut::create(1)),
                             Repeat::create(ufoBob(height), 2))),
            DelayTime::create(0.5f));
    }
    // The order of appearance is 0, 2, 3, 1, 3, 2, and a round lasts 1 + 6 * 3 = 19 s.
    if (!minigame) {
        view->runAction(StepActions::endless(Sequence::create(DelayTime::create(1), passes[0], passes[2],
                                                              passes[3], passes[1], passes[3], passes[2])));
        return;
    }
    // The minigame's extra sprite is already in the view, so it is made transparent first and can
    // then fade in together with UFO 0.
    Node* decoy = view->getChildByName("sup_45_mistake.png");
    if (decoy)
        decoy->setOpacity(0);
    // Takes the place of the ordinary pass of UFO 0: both sprites fade in and stay, bobbing
    // without end. The decoy's bob is eased a second time over its whole length, so it keeps the
    // 1.25 s period but moves out of step with the UFO. The flag is set as the two start to
    // appear, not after the fade.
    FiniteTimeAction* decoyPass = Sequence::create(
        StepActions::sound("ufo.mp3"),
        Spawn::create(
            StepActions::fadeIn(ufos[0], 1), StepActions::fadeIn(decoy, 1),
            StepActions::call([] { DataManager::sharedManager()->setTemporaryFlag("mistake_ufo", 1); }),
            StepActions::aimed(ufos[0], StepActions::endless(ufoBob(height))),
            StepActions::aimed(decoy, StepActions::endless(EaseInOut::create(ufoBob(height), 1.5f)))));
    // UFOs 2 and 3 pass first, so UFO 0 and the decoy start after 1 + 3 + 3 = 7 s. Their bobbing
    // does not end, hence the other UFOs run beside it in a Spawn rather than after it. They join
    // 2.5 s later and loop as 1, 2, 3 every 9 s.
    view->runAction(Sequence::create(
        DelayTime::create(1), passes[2], passes[3],
        Spawn::create(decoyPass,
                      Sequence::create(DelayTime::create(2.5f), StepActions::endless(Sequence::create(
                                                                    passes[1], passes[2], passes[3]))))));
}

void TokyoActionManager::startWheel(bool reveal, MainSprite* view, const std::function<void(bool)>& done) {
    const Size size = view->getContentSize();
    // Comes from wheelDecoration, which must have drawn this view before.
    Node* wheel = view->getChildByName("sup_6_rotate.png");
    Sprite* mouse = StepActions::addCentred(view, "anim_6_mouse_1.png", false);
    const float height = 0.02f * size.height;
    // Makes an action that swaps the mouse's picture. The lambda stores the pointer and not the
    // text, so pass string literals, which are still there when the action runs.
    const auto showFrame = [mouse](const char* frame) {
        return StepActions::call([mouse, frame] {
            if (mouse)
                mouse->setSpriteFrame(frame);
        });
    };
    // Two hops with a change of picture after each: 0.4 s, ending on the picture it began with so
    // that it repeats smoothly.
    FiniteTimeAction* stride = Sequence::create(hop(height), showFrame("anim_6_mouse_2.png"), hop(height),
                                                showFrame("anim_6_mouse_1.png"));
    // The decoration form: one turn of the wheel per second until the view's actions stop. `done`
    // is not used on this path.
    if (!reveal) {
        view->runAction(
            Spawn::create(StepActions::aimed(mouse, StepActions::endless(stride)),
                          StepActions::aimed(wheel, StepActions::endless(RotateBy::create(1, -360)))));
        return;
    }
    Common::playSE("p.mp3");
    Sprite* screen = StepActions::addCentred(view, "sup_6_screen.png", true);
    // The success finish sits in its own branch and follows the 3 s fade of the screen, without
    // waiting for the longer branches. The mouse would run 20 * 0.4 = 8 s and the wheel 100 s, at
    // 36000 / 100 = 360 degrees per second, the same speed as in the decoration.
    view->runAction(
        Spawn::create(StepActions::aimed(mouse, Repeat::create(stride, 20)),
                      StepActions::aimed(wheel, RotateBy::create(100, -36000)),
                      Sequence::create(StepActions::fadeIn(screen, 3), StepActions::successFinish(done))));
}

// ---- the clear scene --------------------------------------------------------------------------

void TokyoActionManager::clearAction(std::string key, Sprite*) {
    if (ActionKey::isWhole(key, "checkItem"))
        DataManager::sharedManager()->removeItemWithID(14);
}

// ---- taps -------------------------------------------------------------------------------------

void TokyoActionManager::touchAction(std::string key, MainSprite* view,
                                     const std::function<void(bool)>& done) {
    // Each branch returns and leaves the calling of `done` to its step, so that a tap is not
    // reported twice.
    if (ActionKey::isWhole(key, "printer"))
        return printerStep(view, done);
    // "light" and "piano" are matched by prefix because the rest of the key carries the number of
    // the lamp or piano key.
    if (ActionKey::hasPrefix(key, "light"))
        return lightStep(ActionKey::digitArgument(key, "light"), view, done);
    if (ActionKey::isWhole(key, "catfood"))
        return catfoodStep(view, done);
    if (ActionKey::isWhole(key, "driver"))
        return driverStep(view, done);
    if (ActionKey::isWhole(key, "mouse")) {
        // Copied because the call-back runs after this method has returned. The wrapper passes on
        // true whatever value the wheel's finish delivers.
        const Done keep = done;
        return startWheel(true, view, [keep](bool) { keep(true); });
    }
    if (ActionKey::hasPrefix(key, "piano"))
        return pianoStep(ActionKey::digitArgument(key, "piano"), view, done);
    if (ActionKey::isWhole(key, "apple") || ActionKey::isWhole(key, "dontopen")) {
        const Done keep = done;
        return StepActions::tellStory(key, [keep] { keep(true); });
    }
    if (ActionKey::isWhole(key, "clear"))
        return startEnding(view);
    // A key without a step is reported as done at once, so the caller is not left waiting.
    done(true);
}

void TokyoActionManager::printerStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* first = StepActions::addCentred(view, "anim_24_paper_0.png", true);
    Sprite* second = StepActions::addCentred(view, "anim_24_paper_1.png", true);
    // The number of jerks in which the first paper moves 0.15 of the height. With a height of 1000
    // each one is 150 / 5 = 30. The vertical scale is multiplied by 0.8 each time, so it ends at
    // about 0.33.
    const int feeds = 5;
    FiniteTimeAction* feed = Sequence::create(
        DelayTime::create(0.5f), StepActions::sound("printer_0.mp3"),
        StepActions::aimed(first, Spawn::create(MoveBy::create(0.2f, Vec2(0, -0.15f * size.height / feeds)),
                                                ScaleBy::create(0.2f, 1, 0.8f))));
    // Fade 1 s, five feeds of 0.7 s, second paper 2 s, its slide 1.5 s and a rest of 1 s: `done`
    // comes after 9 s.
    view->runAction(Sequence::create(
        StepActions::fadeIn(first, 1), Repeat::create(feed, feeds), StepActions::fadeIn(second, 2),
        StepActions::sound("printer_1.mp3"),
        StepActions::aimed(second, EaseOut::create(MoveBy::create(1.5f, Vec2(0, -0.2f * size.height)), 1.5f)),
        DelayTime::create(1), StepActions::call([done] { done(true); })));
}

void TokyoActionManager::lightStep(int light, MainSprite* view, const Done& done) {
    Common::playSE("kacha.mp3");
    Sprite* lamp = StepActions::addCentred(view, StepActions::format("light_%d.png", light), true);
    // The lamp glows for 0.15 + 0.5 + 0.15 = 0.8 s, and only then is the tap reported.
    view->runAction(Sequence::create(StepActions::fadeIn(lamp, 0.15f), DelayTime::create(0.5f),
                                     StepActions::fadeOut(lamp, 0.15f),
                                     StepActions::call([done] { done(true); })));
}

void TokyoActionManager::catfoodStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    for (const char* frame : {"sup_11_food.png", "sup_11_cat.png", "anim_11_catfood.png"})
        StepActions::addCentred(view, frame, true);
    // The lookups depend on the names just added, so a frame name changed in the loop must be
    // changed here as well.
    Node* food = view->getChildByName("sup_11_food.png");
    Node* cat = view->getChildByName("sup_11_cat.png");
    Node* catfood = view->getChildByName("anim_11_catfood.png");
    const float d = 0.05f * view->getContentSize().height;
    // One tilt down and back takes 0.9 s, with the sound at the lowest point. The moves cancel, so
    // the second pour starts from the same place.
    FiniteTimeAction* pour =
        StepActions::aimed(catfood, Sequence::create(EaseIn::create(MoveBy::create(0.3f, Vec2(0, -d)), 2),
                                                     StepActions::sound("sa.mp3"), DelayTime::create(0.3f),
                                                     MoveBy::create(0.3f, Vec2(0, d))));
    // The food fades in while the packet fades out, and the cat follows 0.7 s later. The success
    // finish starts after 1 + 1.8 + 0.5 + 0.7 + 1 + 0.5 = 5.5 s.
    view->runAction(Sequence::create(
        StepActions::fadeIn(catfood, 1), Repeat::create(pour, 2),
        Spawn::create(StepActions::fadeOut(catfood, 0.5f), StepActions::fadeIn(food, 0.5f)),
        DelayTime::create(0.7f), StepActions::sound("cat_0.mp3"), StepActions::fadeIn(cat, 1),
        DelayTime::create(0.5f), StepActions::successFinish(done)));
}

void TokyoActionManager::driverStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* driver = StepActions::addCentred(view, "anim_29_driver.png", true);
    // Screws and cover belong to the picture already shown; the driver and the plug behind the
    // cover are added by this step.
    Node* screws[2] = {view->getChildByName("sup_29_screw_0.png"),
                       view->getChildByName("sup_29_screw_1.png")};
    Node* cover = view->getChildByName("sup_29_cover.png");
    Sprite* plug = StepActions::addCentred(view, "sup_29_plug.png", true);
    const float d = 0.01f * size.width;
    // Three diagonal jerks of 0.2 s each that return to the start. The driver must not drift,
    // since the move to the other screw is relative.
    FiniteTimeAction* twist = StepActions::aimed(
        driver,
        Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(d, d)), StepActions::sound("kacha_1.mp3"),
                                        MoveBy::create(0.1f, Vec2(-d, -d))),
                       3));
    // Screw 1 comes out first, then the driver moves up by 0.4175 of the height to screw 0. Each
    // screw is removed right after its twist. The cover fades only when both are gone, and the
    // plug appears in the same half second.
    view->runAction(Sequence::create(
        StepActions::fadeIn(driver, 0.7f), twist, StepActions::aimed(screws[1], RemoveSelf::create()),
        StepActions::aimed(driver, MoveBy::create(1, Vec2(0, 0.4175f * size.height))), twist,
        StepActions::aimed(screws[0], RemoveSelf::create()), DelayTime::create(0.5f),
        Spawn::create(StepActions::fadeIn(plug, 0.5f), StepActions::fadeOut(cover, 0.5f),
                      StepActions::fadeOut(driver, 0.5f)),
        DelayTime::create(0.3f), StepActions::successFinish(done)));
}

void TokyoActionManager::pianoStep(int key, MainSprite* view, const Done& done) {
    DataManager* data = DataManager::sharedManager();
    // The digit is stored before the sound and the check, and DataManager keeps it between taps,
    // since each tap is a separate call of this method.
    data->appendPasscode(StepActions::format("%d", key));
    Node* pianoKey = view->getChildByName(StepActions::format("sup_36_%d.png", key));
    // Hiding the key's sprite shows it as pressed; the call-back brings it back after 0.1 s.
    if (pianoKey)
        pianoKey->setOpacity(0);
    // The range test guards the array index. A key outside it still counts as a digit of the code,
    // as it was appended above.
    if (key >= 0 && key < 4)
        Common::playSE(PIANO_NOTES[key]);
    else
        log("鍵盤 %d の音はありません", key);
    // Holds the view until the call-back, which writes to it and may start the blind on it. The
    // key's sprite is a plain pointer and relies on its parent being held.
    RefPtr<MainSprite> keep(view);
    view->runAction(Sequence::create(DelayTime::create(0.1f), StepActions::call([this, keep, pianoKey, done] {
                                         DataManager* played = DataManager::sharedManager();
                                         if (pianoKey)
                                             pianoKey->setOpacity(255);
                                         const std::string passcode = played->getPasscode();
                                         // Fewer than six digits: report the tap and wait for
                                         // more. The check takes six at a time, not the last six
                                         // played, so 1, 3, 2, 0, 0, 1 fails as a whole even
                                         // though the right beginning is in it.
                                         if (passcode.size() != 6) {
                                             done(true);
                                             return;
                                         }
                                         log("pass %s", passcode.c_str());
                                         // The reward is given once: with flag 27 already set, the
                                         // right code is treated like a wrong one.
                                         if (passcode == PIANO_ANSWER && !StepActions::flag(27)) {
                                             Common::playSE("pinpon.mp3");
                                             // The flag is only queued on the view here. `done` is
                                             // handed to blindAction, so the tap is not reported
                                             // until the blind has been shown.
                                             keep->pendingFlagIDs.push_back(27);
                                             blindAction(keep.get(), done);
                                             return;
                                         }
                                         // Start again from an empty code, so the next tap is
                                         // digit one.
                                         played->resetPasscode();
                                         done(true);
                                     })));
}

void TokyoActionManager::blindAction(MainSprite* view, const std::function<void(bool)>& done) {
    Sprite* room = StepActions::addCentred(view, "back_43.png", true);
    Sprite* closed = nullptr;
    if (room) {
        // The closed blind is a child of the room, so with cascading it fades in together with it
        // and needs no fade of its own.
        room->setCascadeOpacityEnabled(true);
        closed = StepActions::centredSprite("sup_43_close.png", false, view->getContentSize());
        if (closed)
            room->addChild(closed);
    }
    // Added to the view and not to the room, which is why the last Spawn has to fade it out
    // separately.
    Sprite* opened = StepActions::addCentred(view, "sup_43_open.png", true);
    const Done keep = done;
    // Six steps of one second each: wait, room in, wait, blind changes, wait, everything out.
    // `done` is called after 6 s.
    view->runAction(
        Sequence::create(DelayTime::create(1), StepActions::fadeIn(room, 1), DelayTime::create(1),
                         StepActions::sound("sa.mp3"),
                         Spawn::create(StepActions::fadeOut(closed, 1), StepActions::fadeIn(opened, 1)),
                         StepActions::sound("pinpon.mp3"), DelayTime::create(1),
                         Spawn::create(StepActions::fadeOut(room, 1), StepActions::fadeOut(opened, 1)),
                         StepActions::call([keep] { keep(true); })));
}

// ---- the ending -------------------------------------------------------------------------------

void TokyoActionManager::startEnding(MainSprite* view) {
    // Never calls done: the blocking layer stays until the clear scene replaces the play scene.
    RefPtr<MainSprite> keep(view);
    // The lambdas hold the view through RefPtr, because the player decides how long a story stays
    // open.
    StepActions::tellStory("ending", [this, keep] {
        MainSprite* view = keep.get();
        Common::stopBgm();
        Sprite* alarm = StepActions::addCentred(view, "anim_47_light.png", true);
        RefPtr<Node> keepAlarm(alarm);
        // The alarm pulses without end, so nothing placed after the Spawn could be relied on to
        // follow. The next story is therefore started from a branch beside it, 2 s after the
        // pulsing begins. The alarm is handed on so that the next stage can remove it.
        view->runAction(Sequence::create(
            DelayTime::create(0.5f), StepActions::sound("alarm.mp3"),
            Spawn::create(StepActions::aimed(alarm, StepActions::endless(Sequence::create(
                                                        EaseOut::create(FadeIn::create(1), 1.5f),
                                                        EaseIn::create(FadeOut::create(1), 1.5f)))),
                          Sequence::create(DelayTime::create(2), StepActions::call([this, keep, keepAlarm] {
                                               StepActions::tellStory("ending1", [this, keep, keepAlarm] {
                                                   endingHelicopter(keep.get(), keepAlarm.get());
                                               });
                                           })))));
    });
}

void TokyoActionManager::endingHelicopter(MainSprite* view, Node* alarm) {
    const Size size = view->getContentSize();
    Sprite* back = StepActions::addCentred(view, "anim_5_back.png", true);
    Sprite* helicopter = nullptr;
    Sprite* cover = nullptr;
    if (back) {
        // Cascading is off so that the fade of the background leaves the helicopter and the cover
        // alone; the cover has its own, shorter fade.
        back->setCascadeOpacityEnabled(false);
        helicopter = Sprite::createWithSpriteFrameName("heri_0.png");
        if (helicopter) {
            // Starts with its position on the top edge of the view; the sequence below lowers it
            // to the centre.
            helicopter->setPosition(size.width / 2, size.height);
            back->addChild(helicopter);
            runEndlessFrames(helicopter, "heri_%d.png", {1, 2});
        }
        cover = StepActions::centredSprite("sup_5_cover.png", true, size);
        if (cover)
            back->addChild(cover);
    }
    const Vec2 centre(size.width / 2, size.height / 2);
    RefPtr<MainSprite> keep(view);
    RefPtr<Sprite> keepHelicopter(helicopter);
    RefPtr<Sprite> keepCover(cover);
    // The alarm is removed after the 2 s fade, when the new background is fully in. The helicopter
    // then takes 2 s to come down, and the music and the story "ending2" start 1 s into that
    // flight.
    view->runAction(Sequence::create(
        Spawn::create(StepActions::fadeIn(back, 2), StepActions::fadeIn(cover, 1)),
        StepActions::aimed(alarm, RemoveSelf::create()), DelayTime::create(1),
        Spawn::create(
            StepActions::sound("heri.mp3"),
            StepActions::aimed(helicopter, EaseOut::create(MoveTo::create(2, centre), 2)),
            Sequence::create(DelayTime::create(1), StepActions::call([this, keep, keepHelicopter, keepCover] {
                                 Common::playBGM(DataManager::sharedManager()->getBgmName(true).c_str());
                                 StepActions::tellStory("ending2", [this, keep, keepHelicopter, keepCover] {
                                     endingDeparture(keep.get(), keepHelicopter.get(), keepCover.get());
                                 });
                             })))));
}

void TokyoActionManager::endingDeparture(MainSprite* view, Sprite* helicopter, Node* cover) {
    const Size size = view->getContentSize();
    Sprite* pig = nullptr;
    // The pig is a child of the helicopter: it is centred on it, flies with it and goes when it is
    // removed.
    if (helicopter) {
        pig = StepActions::centredSprite("sup_5_pig.png", true, helicopter->getContentSize());
        if (pig)
            helicopter->addChild(pig);
    }
    // A second helicopter for the distant view, prepared now but transparent until the last part
    // of the sequence.
    Sprite* far = StepActions::addCentred(view, "heri_3.png", true);
    runEndlessFrames(far, "heri_%d.png", {3, 4});
    const float x = size.width / 2;
    // The helicopter dips, takes the pig aboard, rises and leaves to the left by a full width,
    // from x = w / 2 to -w / 2. The cover then grows and sinks away for 4 s. The distant
    // helicopter shrinks to 0.01 in 5 s, matching its path of 2 s down and 3 s up. Story "ending3"
    // starts after 0.5 + 1 + 2 + 1 + 3 + 4 + 1 + 5 + 1 = 18.5 s.
    view->runAction(Sequence::create(
        StepActions::sound("heri.mp3"),
        StepActions::aimed(helicopter, EaseIn::create(MoveTo::create(0.5f, Vec2(x, 0.35f * size.height)), 2)),
        StepActions::fadeIn(pig, 1),
        StepActions::aimed(
            helicopter,
            EaseOut::create(JumpTo::create(2, Vec2(x, 0.6f * size.height), 0.1f * size.height, 1), 2)),
        DelayTime::create(1), StepActions::sound("heri.mp3"),
        StepActions::aimed(helicopter,
                           Spawn::create(RotateBy::create(0.3f, -5),
                                         EaseIn::create(MoveBy::create(3, Vec2(-size.width, 0)), 2))),
        StepActions::aimed(helicopter, RemoveSelf::create()),
        StepActions::aimed(
            cover, Spawn::create(ScaleBy::create(4, 2.5f), MoveBy::create(4, Vec2(0, -0.75f * size.height)),
                                 EaseIn::create(FadeOut::create(4), 2))),
        StepActions::aimed(cover, RemoveSelf::create()), DelayTime::create(1), StepActions::sound("heri.mp3"),
        StepActions::aimed(
            far,
            Spawn::create(FadeIn::create(0.1f), ScaleTo::create(5, 0.01f),
                          Sequence::create(RotateBy::create(0.5f, 5), RotateBy::create(1, -10),
                                           RotateBy::create(0.5f, 5)),
                          Sequence::create(EaseOut::create(MoveTo::create(2, Vec2(x, 0.2f * size.height)), 2),
                                           MoveTo::create(3, Vec2(x, 0.7f * size.height))))),
        DelayTime::create(1), StepActions::call([] {
            StepActions::tellStory("ending3", [] { StepActions::fadeToClearScene(5); });
        })));
}
