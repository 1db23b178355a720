/*
 * Turns the action keys of the guest house rooms into animations. A key arrives in one of three
 * ways: with a view being shown, from a close-up, or from a tap; it is matched by its text and
 * passed to one step. A step lays its pictures over the view or close-up, strings fades, moves and
 * sounds into a sequence, and runs it there. Tap and close-up steps take a callback that is due
 * when their sequence ends, while decorations have none. Progress lives in the flags and passcode
 * of DataManager, not in this object.
 */
#include "GuestHouseActionManager.h"

#include "ActionKey.h"
#include "AnchorSprite.h"
#include "Common.h"
#include "CountUpLabel.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "PopUpLayer.h"
#include "StepActions.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

using Done = std::function<void(bool)>;

// The two codes of the keypad, each accepted only while its guarding flags say so.
bool isRightCode(const std::string& passcode) {
    // The second flag of each pair closes the code again: with 4 and 5 both set, the first code is
    // treated like any wrong entry, which clears the dials.
    return (passcode == "736251" && StepActions::flag(4) && !StepActions::flag(5)) ||
           (passcode == "614938" && StepActions::flag(13) && !StepActions::flag(14));
}

// The route on the map: five segments from p0, drawn in these numbers of stages.
struct Segment {
    Vec2 from;
    // An offset from the start, not the end point.
    Vec2 by;
    // The segment is cut into this many equal pieces when it is drawn step by step.
    int steps;
};

// Corners are fractions of the view, so the route fits a view of any size. On 1000 x 1000 it
// climbs and turns right by turns: (227.5, 240), (227.5, 350), (587.5, 350), (587.5, 510), (767.5,
// 510), (767.5, 670).
std::vector<Segment> mapRoute(const Size& size) {
    const Vec2 p0(0.2275f * size.width, 0.24f * size.height);
    const Vec2 p1 = p0 + Vec2(0, 0.11f * size.height);
    const Vec2 p2 = p1 + Vec2(0.36f * size.width, 0);
    const Vec2 p3 = p2 + Vec2(0, 0.16f * size.height);
    const Vec2 p4 = p3 + Vec2(0.18f * size.width, 0);
    const Vec2 p5 = p4 + Vec2(0, 0.16f * size.height);
    return {{p0, p1 - p0, 20}, {p1, p2 - p1, 40}, {p2, p3 - p2, 20}, {p3, p4 - p3, 20}, {p4, p5 - p4, 20}};
}

}  // namespace

GuestHouseActionManager* GuestHouseActionManager::manager = nullptr;

GuestHouseActionManager* GuestHouseActionManager::getInstance() {
    if (!manager) {
        manager = new GuestHouseActionManager();
    }
    return manager;
}

// ---- decorations ------------------------------------------------------------------------------

void GuestHouseActionManager::backAction(std::string key, MainSprite* view) {
    // The minigame decides two keys in opposite ways: the ending runs only outside it, the mouse
    // only inside it. A key that matches nothing has no effect.
    const bool minigame = DataManager::sharedManager()->isPlayingMinigame();
    if (ActionKey::isWhole(key, "light")) {
        // The flag that switchStep queues on the close-up; without it the lights stay off.
        if (StepActions::flag(25))
            lightDecoration(view);
    } else if (ActionKey::isWhole(key, "cat")) {
        catDecoration(view);
    } else if (ActionKey::isWhole(key, "map")) {
        mapDecoration(view);
    } else if (ActionKey::isWhole(key, "clear")) {
        if (!minigame)
            StepActions::endingChain(5);
    } else if (ActionKey::isWhole(key, "mouse")) {
        if (minigame)
            mouseDecoration(view);
    }
}

void GuestHouseActionManager::lightDecoration(MainSprite* view) {
    // One round is a pause of 1 s and seven flashes of 0.3 s, 3.1 s in all, repeated endlessly.
    std::vector<FiniteTimeAction*> blinks{DelayTime::create(1)};
    // The order of this list is the order in which the lights flash.
    for (int number : {3, 4, 0, 5, 6, 1, 2}) {
        Sprite* light = StepActions::addCentred(
            view, StepActions::format("sup_%d_%d.png", StepActions::nowBack(), number), true);
        // The sequence runs on the view, so each flash has to be aimed at its own light.
        blinks.push_back(
            StepActions::aimed(light, Sequence::create(EaseOut::create(FadeIn::create(0.15f), 1.5f),
                                                       EaseIn::create(FadeOut::create(0.15f), 1.5f))));
    }
    view->runAction(StepActions::endless(Sequence::create(blinks)));
}

// Builds one meow action per cat in either branch and then plays them in a fixed order. Both
// branches must fill all four entries, since the sequence at the end uses each of them.
void GuestHouseActionManager::catDecoration(MainSprite* view) {
    FiniteTimeAction* meows[4] = {};
    // Room 7 swaps two pictures per cat and shows a voice; any other room takes the simpler
    // pictures of room 6.
    if (StepActions::nowBack() == 7) {
        const Vec2 anchors[4] = {{0.15f, 0.62f}, {0.29f, 0.62f}, {0.566f, 0.62f}, {0.845f, 0.62f}};
        for (int i = 0; i < 4; ++i) {
            Sprite* first = StepActions::addCentred(view, StepActions::format("sup_7_%d_0.png", i), false);
            Sprite* second = StepActions::addCentred(view, StepActions::format("sup_7_%d_1.png", i), true);
            AnchorSprite* voice = AnchorSprite::create(anchors[i], view->getContentSize(),
                                                       StepActions::format("sup_7_voice_%d.png", i));
            float scale = 1;
            if (voice) {
                voice->setOpacity(0);
                // Read before the voice is shrunk: ScaleTo goes to an absolute scale, so the
                // natural one must be remembered to grow back to it.
                scale = voice->getScale();
                voice->setScale(0.1f);
                view->addChild(voice);
            }
            // One meow lasts 3.5 s: 1 s to change the pictures, 0.5 s held, 1 s to change back and
            // 1 s of rest. The voice needs only half of each change.
            meows[i] = Sequence::create(
                Spawn::create(StepActions::fadeOut(first, 1), StepActions::fadeIn(second, 1),
                              StepActions::aimed(
                                  voice, Spawn::create(FadeIn::create(0.5f), ScaleTo::create(0.5f, scale))),
                              StepActions::sound("cat_0.mp3")),
                DelayTime::create(0.5f),
                Spawn::create(StepActions::fadeIn(first, 1), StepActions::fadeOut(second, 1),
                              StepActions::aimed(
                                  voice, Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 0.1f)))),
                DelayTime::create(1));
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            Sprite* cat = StepActions::addCentred(view, StepActions::format("sup_6_%d.png", i), true);
            meows[i] = StepActions::aimed(cat, Sequence::create(FadeIn::create(1), FadeOut::create(1)));
        }
    }
    // Cats 0 and 2 meow twice a round, cats 3 and 1 once: 0, 2, 3, 1, 0, 2. In room 7 a round
    // takes 1 + 6 x 3.5 = 22 s, elsewhere 1 + 6 x 2 = 13 s.
    view->runAction(StepActions::endless(
        Sequence::create(DelayTime::create(1), meows[0], meows[2], meows[3], meows[1], meows[0], meows[2])));
}

void GuestHouseActionManager::mapDecoration(MainSprite* view) {
    // Three states: without flag 34 only an error mark pops up, with 34 alone the route is drawn
    // step by step, and with 35 as well it is there at once.
    if (!StepActions::flag(34)) {
        Sprite* error = StepActions::addCentred(view, "sup_16_error.png", true);
        // ScaleBy multiplies, so a tenth and then tenfold lands on the starting scale again,
        // whatever that was.
        view->runAction(StepActions::aimed(
            error, Sequence::create(
                       ScaleBy::create(0.5f, 0.1f),
                       Spawn::create(EaseIn::create(ScaleBy::create(0.3f, 10), 2), FadeIn::create(0.2f)))));
        return;
    }
    const Size size = view->getContentSize();
    DrawNode* line = DrawNode::create(2);
    view->addChild(line);
    const float radius = 0.012f * size.width;
    const Color4F blue(0.2f, 0.2f, 0.8f, 1);
    const std::vector<Segment> route = mapRoute(size);
    // Set at the end of the first drawing, so the animation and its blocking are not repeated on
    // later visits.
    if (StepActions::flag(35)) {
        for (const Segment& segment : route)
            line->drawSegment(segment.from, segment.from + segment.by, radius, blue);
        return;
    }
    // The drawing takes 7 s; the layer keeps every tap away from the view meanwhile.
    RefPtr<LayerColor> blocking(view->createDisableLayer());
    // The layer goes on the running scene rather than the view, so it also covers what lies around
    // the view.
    if (Scene* scene = Director::getInstance()->getRunningScene())
        scene->addChild(blocking.get());
    std::vector<FiniteTimeAction*> stages{DelayTime::create(0.5f), StepActions::sound("pinpon.mp3")};
    for (const Segment& segment : route) {
        // For the first segment on a height of 1000 a piece is 110 / 20 = 5.5 high.
        const Vec2 piece = segment.by * (1.0f / segment.steps);
        for (int k = 0; k < segment.steps; ++k) {
            // Each start is computed from the segment's own start instead of adding piece to
            // piece, so rounding does not pile up. The last piece of the first segment runs from
            // 240 + 19 x 5.5 = 344.5 to 350, where the next segment begins.
            const Vec2 from = segment.from + piece * static_cast<float>(k);
            // The route has 120 pieces, so these delays make up 6 of the 7 seconds.
            stages.push_back(DelayTime::create(0.05f));
            stages.push_back(CallFunc::create(
                [line, from, piece, radius, blue] { line->drawSegment(from, from + piece, radius, blue); }));
        }
    }
    stages.push_back(DelayTime::create(0.5f));
    // The lambda holds its own reference to the layer, which keeps it alive until it is removed
    // here. The flag is set last, so a drawing that did not finish starts over at the next visit.
    stages.push_back(CallFunc::create([blocking] {
        blocking->removeFromParent();
        Common::playSE("pinpon.mp3");
        DataManager::sharedManager()->setEnableFlag(35);
    }));
    view->runAction(Sequence::create(stages));
}

void GuestHouseActionManager::mouseDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    StepActions::addCentred(view, "sup_46_cover.png", false);
    // The mouse is already part of the view and is looked up by its frame name; it may be absent.
    Node* mouse = view->getChildByName("sup_46_mistake.png");
    if (mouse)
        mouse->setOpacity(0);
    // The temporary flag is set only after the mouse has come to rest, about 2.1 s in: 1 s of
    // waiting, 0.1 s of fading and 1 s of moving.
    view->runAction(Sequence::create(
        DelayTime::create(1), StepActions::fadeIn(mouse, 0.1f),
        StepActions::aimed(mouse, EaseIn::create(MoveBy::create(1, Vec2(0.1f * size.width, 0)), 1.5f)),
        StepActions::call([] { DataManager::sharedManager()->setTemporaryFlag("mouse", 1); })));
}

// ---- the close-up -----------------------------------------------------------------------------

bool GuestHouseActionManager::itemAction(std::string key, PopUpLayer* closeUp,
                                         const std::function<void(bool)>& done) {
    // The answer tells whether the key was taken. For a key that was not, done is never called, so
    // the caller must go by the return value.
    if (ActionKey::isWhole(key, "sw")) {
        switchStep(closeUp, done);
        return true;
    }
    return false;
}

// Fades in a room picture over the close-up, blinks its seven overlays together, takes the
// close-up's own veil and frame away, and fades the pictures out before calling done. This takes
// about 5.4 s: 1 + 2.4 + 1 + 1.
void GuestHouseActionManager::switchStep(PopUpLayer* closeUp, const Done& done) {
    const Rect rect = closeUp->getMainRect();
    Sprite* picture = Sprite::createWithSpriteFrameName("back_33.png");
    // Fits the picture to the close-up's width: a picture 1000 wide in a rectangle of 500 gets
    // 0.5. The overlays share this scale so that they stay in register with it. A missing or empty
    // picture falls back to 1, which also avoids dividing by zero.
    const float scale = picture && picture->getContentSize().width > 0
                            ? rect.size.width / picture->getContentSize().width
                            : 1;
    // Laid over the close-up as the view would show them, named after their frames.
    const auto place = [closeUp, rect, scale](Sprite* sprite, const std::string& frame) {
        if (!sprite)
            return;
        sprite->setName(frame);
        // The rectangle's origin is used directly as the sprite's position.
        sprite->setPosition(rect.origin);
        sprite->setScale(scale);
        sprite->setOpacity(0);
        closeUp->addChild(sprite);
    };
    place(picture, "back_33.png");
    // The flag is only queued on the close-up here, not set, and this happens before the animation
    // starts.
    closeUp->pendingFlagIDs.push_back(25);
    std::vector<FiniteTimeAction*> blinks;
    std::vector<FiniteTimeAction*> fadeOuts{StepActions::fadeOut(picture, 1)};
    for (int i = 0; i < 7; ++i) {
        const std::string frame = StepActions::format("sup_33_%d.png", i);
        Sprite* overlay = Sprite::createWithSpriteFrameName(frame);
        place(overlay, frame);
        // In, out and in again, so an overlay is visible when its 2.4 s are over and stays so
        // until the common fade at the end.
        blinks.push_back(StepActions::aimed(
            overlay, Sequence::create(FadeIn::create(0.7f), FadeOut::create(0.7f), FadeIn::create(1))));
        fadeOuts.push_back(StepActions::fadeOut(overlay, 1));
    }
    // The veil and the frame go; the pictures, children of the close-up, stay shown because the
    // open close-up does not pass its opacity on.
    closeUp->runAction(Sequence::create(
        StepActions::fadeIn(picture, 1), Spawn::create(blinks), StepActions::call([closeUp] {
            // The action runs on the close-up itself, so the plain pointer held here is valid
            // whenever this is called.
            if (closeUp->frameSprite)
                closeUp->frameSprite->setOpacity(0);
            closeUp->setOpacity(0);
            Common::playSE("pinpon.mp3");
        }),
        DelayTime::create(1), Spawn::create(fadeOuts), StepActions::call([done] { done(true); })));
}

// ---- taps -------------------------------------------------------------------------------------

void GuestHouseActionManager::touchAction(std::string key, MainSprite* view,
                                          const std::function<void(bool)>& done) {
    // Prefix keys can carry an argument behind the word: the pressed character for the keypad, a
    // digit for the disk. The rest of a give key is not looked at.
    if (ActionKey::hasPrefix(key, "reserve"))
        return reserveStep(ActionKey::argument(key, "reserve"), view, done);
    if (ActionKey::hasPrefix(key, "give"))
        return giveStep(view, done);
    if (ActionKey::isWhole(key, "battery"))
        return batteryStep(view, done);
    if (ActionKey::isWhole(key, "darts"))
        return dartsStep(view, done);
    if (ActionKey::hasPrefix(key, "disk"))
        return diskStep(ActionKey::digitArgument(key, "disk"), view, done);
    if (ActionKey::isWhole(key, "connect"))
        return connectStep(view, done);
    if (ActionKey::isWhole(key, "error"))
        return errorStep(view, done);
    // An unknown key still reports success at once, so done is called for it too.
    done(true);
}

// Handles one press on the keypad. The dials hold the entry, and the passcode is rebuilt from them
// after each digit or deletion. Example: dials 1, 2, 3 and a press of x clear the third dial and
// leave 12; a 7 then makes 127.
void GuestHouseActionManager::reserveStep(std::string character, MainSprite* view, const Done& done) {
    DataManager* data = DataManager::sharedManager();
    Common::playSE("kacha.mp3");
    // The length before this press: it is the index of the next free dial, and one less is the
    // last filled one.
    const std::size_t entered = data->getPasscode().size();
    auto& dials = view->labelList;
    Sprite* highlight = StepActions::addCentred(
        view, StepActions::format("sup_15_selected_%s.png", character.c_str()), false);
    bool right = false;
    if (character == "o") {
        // The o key confirms. Only this branch can make right true.
        right = isRightCode(data->getPasscode());
        if (!right) {
            Common::playSE("boo.mp3");
            // Passcode and dials are cleared together; digits left on the dials would return to
            // the passcode at the next press.
            data->resetPasscode();
            for (CountUpLabel* dial : dials)
                dial->setString("");
        }
    } else {
        // A view with fewer dials than digits takes only what it can show.
        if (character == "x") {
            // With nothing entered there is nothing to delete, and the test keeps the index from
            // going below zero.
            if (entered > 0 && entered - 1 < dials.size())
                dials[entered - 1]->setString("");
        } else if (entered <= 5 && entered < dials.size()) {
            // Reached with at most five digits entered, so the sixth is the last one accepted; a
            // further digit leaves the dials as they are.
            dials[entered]->setString(character);
        }
        // Emptied first, because the loop appends the text of every dial from the beginning.
        data->resetPasscode();
        for (CountUpLabel* dial : dials)
            data->appendPasscode(dial->getString());
    }
    // The key's highlight shows for 0.05 s before the result is reported. An ordinary digit or a
    // deletion reports false as well; true means a right code was confirmed.
    view->runAction(Sequence::create(
        StepActions::aimed(highlight,
                           Sequence::create(FadeIn::create(0), DelayTime::create(0.05f), FadeOut::create(0))),
        StepActions::call([done, right] {
            if (right)
                Common::playSE("pinpon.mp3");
            done(right);
        })));
}

void GuestHouseActionManager::giveStep(MainSprite* view, const Done& done) {
    Sprite* manager = StepActions::addCentred(view, "anim_15_0.png", true);
    Sprite* handing = StepActions::addCentred(view, "anim_15_1.png", true);
    Sprite* table = StepActions::addCentred(view, "back_12.png", true);
    if (table) {
        // Makes the items laid on the table fade in together with it.
        table->setCascadeOpacityEnabled(true);
        // An item is drawn on the table until its flag is set: with 1 set and 5 and 14 not, the
        // battery is gone and both cards lie there. Flags 5 and 14 are also the ones that close
        // the two keypad codes.
        const std::pair<int, const char*> stillOut[] = {
            {1, "sup_12_battery.png"}, {5, "sup_12_card_apple.png"}, {14, "sup_12_card_orange.png"}};
        for (const auto& [flagID, frame] : stillOut) {
            if (!StepActions::flag(flagID))
                StepActions::addCentred(table, frame, false);
        }
    }
    // The three pictures come in one over the other and none is faded out; done follows after
    // about 5.8 s.
    view->runAction(Sequence::create(
        DelayTime::create(0.3f), StepActions::fadeIn(manager, 1), DelayTime::create(1),
        StepActions::sound("manager_2.mp3"), StepActions::fadeIn(handing, 0.5f), DelayTime::create(1),
        StepActions::fadeIn(table, 1), DelayTime::create(1), StepActions::call([done] { done(true); })));
}

void GuestHouseActionManager::batteryStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* battery = StepActions::addCentred(view, "sup_46_battery.png", true);
    Sprite* picture = StepActions::centredSprite("back_45.png", true, size);
    // These stay null when the room picture cannot be made; the steps below are built with them
    // all the same.
    Node* closed = nullptr;
    Node* pigs[2] = {};
    if (picture) {
        // The battery, the pigs and the door pictures are children of this picture and must appear
        // with it.
        picture->setCascadeOpacityEnabled(true);
        view->addChild(picture, view->getLocalZOrder() + 1);
        StepActions::addCentred(picture, "sup_45_battery.png", false);
        pigs[0] = StepActions::addCentred(picture, "anim_45_pig_0.png", true);
        pigs[1] = StepActions::addCentred(picture, "anim_45_pig_1.png", true);
        StepActions::addCentred(picture, "sup_45_open.png", false);
        closed = StepActions::addCentred(picture, "sup_45_close.png", false);
    }
    // Started from within the sequence, so that sound and waves begin only once the battery is in.
    const auto waves = [view, size] {
        Common::playSE("rock.mp3");
        for (int i = 0; i < 2; ++i) {
            ParticleSystemQuad* wave = ParticleSystemQuad::create("particle_wave.plist");
            if (!wave)
                continue;
            // Nothing keeps a pointer to the wave, so it has to remove itself when it has run out.
            wave->setAutoRemoveOnFinish(true);
            // The two waves sit at 0.35 and 0.35 + 0.375 = 0.725 of the height.
            wave->setPosition(size.width / 2, (0.35f + 0.375f * i) * size.height);
            // One second longer than the delay that follows, so the waves are still running while
            // the room picture fades in over them.
            wave->setDuration(7);
            wave->setStartSize(0.1f * size.width);
            wave->setEndSize(0.33f * size.width);
            wave->resetSystem();
            wave->setLife(0.75f);
            wave->setTotalParticles(5);
            // As the room gives them: components of 0 to 255 where 0 to 1 is usual.
            wave->setStartColor(Color4F(0, 200, 0, 255));
            wave->setEndColor(Color4F(0, 200, 0, 0));
            view->addChild(wave);
        }
    };
    // Waves, then the room picture, then the closed door giving way to the first pig, the first to
    // the second, and the second to the open door. About 13.1 s pass before done is handed to
    // successFinish.
    view->runAction(Sequence::create(
        StepActions::fadeIn(battery, 0.7f), DelayTime::create(0.5f), StepActions::call(waves),
        DelayTime::create(6), StepActions::fadeIn(picture, 1), DelayTime::create(0.7f),
        Spawn::create(StepActions::fadeOut(closed, 0.7f), StepActions::fadeIn(pigs[0], 0.7f),
                      StepActions::sound("sa.mp3")),
        DelayTime::create(0.7f),
        Spawn::create(StepActions::fadeOut(pigs[0], 0.7f), StepActions::fadeIn(pigs[1], 0.7f),
                      StepActions::sound("pig.mp3")),
        DelayTime::create(0.7f), StepActions::fadeOut(pigs[1], 0.7f), DelayTime::create(0.7f),
        StepActions::successFinish(done)));
}

void GuestHouseActionManager::dartsStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* inHand = StepActions::addCentred(view, "anim_53_darts_0.png", true);
    // The pig belongs to the view already. If it is missing, no darts are made and their pointers
    // stay null.
    Node* pig = view->getChildByName("sup_53_pig.png");
    Sprite* darts[3] = {};
    if (pig) {
        for (Sprite*& dart : darts) {
            dart = StepActions::centredSprite("anim_53_darts_1.png", true, size);
            // As children of the pig the darts lean with it when it is skewed, and their flight is
            // given in the pig's coordinates.
            if (dart)
                pig->addChild(dart);
        }
    }
    Sprite* target = StepActions::addCentred(view, "back_51.png", true);
    Node* marks[3] = {};
    if (target) {
        for (int j = 0; j < 3; ++j) {
            marks[j] = StepActions::addCentred(target, StepActions::format("anim_51_%d.png", j), true);
            // The tag is how byTag finds the mark again for the last fade.
            if (marks[j])
                marks[j]->setTag(j);
        }
    }
    std::vector<FiniteTimeAction*> throws;
    std::vector<FiniteTimeAction*> hits;
    for (int j = 0; j < 3; ++j) {
        // Run side by side later on, so the delays stagger the throws: they start at 0, 0.1 and
        // 0.2 s.
        throws.push_back(StepActions::aimed(
            darts[j],
            Sequence::create(DelayTime::create(0.1f * j),
                             Spawn::create(MoveTo::create(0.2f, Vec2(1.5f * size.width, 0.25f * size.height)),
                                           StepActions::sound("hyu.mp3")))));
        // These run one after the other, so the delays add to the hits before them: the marks
        // appear at 0, 0.2 and 0.5 s.
        hits.push_back(Sequence::create(
            DelayTime::create(0.1f * j),
            Spawn::create(StepActions::fadeIn(marks[j], 0.1f), StepActions::sound("koto.mp3"))));
    }
    // The marks are faded out one by one next to the target, since no opacity cascade is switched
    // on for it here as it is for the table in giveStep.
    const auto byTag = [target](int tag) { return target ? target->getChildByTag(tag) : nullptr; };
    // The pig leans back by 10 degrees in 1 s, holds, and snaps upright in 0.2 s (-10 + 10 = 0);
    // only then do the darts fly.
    view->runAction(Sequence::create(
        Spawn::create(StepActions::fadeIn(inHand, 0.7f),
                      StepActions::aimed(inHand, MoveBy::create(2, Vec2(0, 0.1f * size.height)))),
        DelayTime::create(1),
        Spawn::create(StepActions::fadeOut(inHand, 1), StepActions::fadeIn(darts[0], 1),
                      StepActions::fadeIn(darts[1], 1), StepActions::fadeIn(darts[2], 1),
                      StepActions::sound("paku.mp3")),
        DelayTime::create(1),
        StepActions::aimed(
            pig, Sequence::create(EaseOut::create(SkewBy::create(1, -10, 0), 1.5f), DelayTime::create(1),
                                  EaseIn::create(SkewBy::create(0.2f, 10, 0), 1.5f))),
        Spawn::create(throws), DelayTime::create(1), StepActions::fadeIn(target, 1), DelayTime::create(1),
        Sequence::create(hits), DelayTime::create(1),
        Spawn::create(StepActions::fadeOut(target, 1.5f), StepActions::fadeOut(byTag(0), 1.5f),
                      StepActions::fadeOut(byTag(1), 1.5f), StepActions::fadeOut(byTag(2), 1.5f)),
        StepActions::successFinish(done)));
}

void GuestHouseActionManager::diskStep(int disk, MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    const char* diskFrames[2] = {"sup_19_apple.png", "sup_19_orange.png"};
    const char* pictureFrames[2] = {"sup_55_apple.png", "sup_55_orange.png"};
    // A disk the room does not have shows no disk; the rest of the reading still runs.
    const bool known = disk == 0 || disk == 1;
    if (!known)
        log("ディスク %d はありません", disk);
    // The number is used as an index into the two frame lists, so only 0 and 1 may get that far.
    AnchorSprite* diskSprite =
        known ? AnchorSprite::create(Vec2(0.325f, 0.72f), size, diskFrames[disk]) : nullptr;
    if (diskSprite) {
        diskSprite->setOpacity(0);
        view->addChild(diskSprite);
    }
    Sprite* no = StepActions::centredSprite("sup_19_no.png", true, size);
    // The z orders stack the pictures: this one at 2 lies over the disk, and the screen at 3
    // covers both.
    if (no)
        view->addChild(no, 2);
    // The disk fades in, then rises to the right while shrinking to 0.3 of its size, both within
    // the same 2 s, as if drawn in.
    FiniteTimeAction* reading = Sequence::create(
        StepActions::fadeIn(diskSprite, 1), DelayTime::create(0.5f),
        Spawn::create(
            StepActions::aimed(diskSprite, MoveBy::create(2, Vec2(0.1f * size.width, 0.3f * size.height))),
            StepActions::aimed(diskSprite, ScaleBy::create(2, 0.3f)), StepActions::sound("printer_1.mp3")),
        StepActions::fadeIn(no, 0.5f), StepActions::sound("pinpon.mp3"));
    Sprite* screen = StepActions::centredSprite("back_55.png", true, size);
    if (screen)
        view->addChild(screen, 3);
    Sprite* shown = known ? StepActions::centredSprite(pictureFrames[disk], true, size) : nullptr;
    // Same z order as the screen but added after it, so the picture appears on top.
    if (shown)
        view->addChild(shown, 3);
    // For a known disk the whole takes about 11 s, 4 of them for the reading. At the end the
    // picture is gone after 1 s, the screen after 2.
    view->runAction(Sequence::create(
        reading, DelayTime::create(1), StepActions::fadeIn(screen, 1), DelayTime::create(1),
        StepActions::fadeIn(shown, 1), StepActions::sound("pinpon.mp3"), DelayTime::create(1),
        Spawn::create(StepActions::fadeOut(screen, 2), StepActions::fadeOut(shown, 1)),
        StepActions::call([done] { done(true); })));
}

void GuestHouseActionManager::connectStep(MainSprite* view, const Done& done) {
    Sprite* picture = StepActions::addCentred(view, "back_26.png", true);
    Sprite* on = StepActions::addCentred(view, "sup_26_on.png", true);
    // The connected state is shown for a moment and both pictures are faded out again, leaving the
    // view as it was; done comes after about 5 s.
    view->runAction(
        Sequence::create(StepActions::fadeIn(picture, 1), DelayTime::create(1), StepActions::fadeIn(on, 1),
                         StepActions::sound("pinpon.mp3"), DelayTime::create(1),
                         Spawn::create(StepActions::fadeOut(picture, 1), StepActions::fadeOut(on, 1)),
                         StepActions::call([done] { done(true); })));
}

void GuestHouseActionManager::errorStep(MainSprite* view, const Done& done) {
    Sprite* mark = StepActions::addCentred(view, "sup_14_error.png", true);
    // Remembered because ScaleTo works with absolute scales, unlike the ScaleBy pair in
    // mapDecoration, which needs no such value.
    const float scale = mark ? mark->getScale() : 1;
    // The mark shrinks to a speck, springs up to its own scale, stays for 2 s and shrinks away.
    // The step still reports true: the error is only something shown, not a failed action.
    view->runAction(Sequence::create(
        StepActions::aimed(
            mark, Sequence::create(
                      ScaleTo::create(0.1f, 0.01f),
                      Spawn::create(EaseIn::create(ScaleTo::create(0.3f, scale), 2), FadeIn::create(0.3f)),
                      DelayTime::create(2),
                      Spawn::create(EaseOut::create(ScaleTo::create(0.3f, 0.01f * scale), 2),
                                    FadeOut::create(0.3f)))),
        StepActions::call([done] { done(true); })));
}
