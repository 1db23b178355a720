/*
 * Turns text keys into animations on a room view: backAction dresses a view with its moving parts,
 * and touchAction plays the step for a tap and answers through `done`. Steps find earlier sprites
 * by child name, so those names tie the methods together. Progress is read from numbered flags,
 * while switches and choices are written to DataManager for later use. The three ball games share
 * one ending, which goes from their own scene through lampAnimate to addStoryAfterGoal and back to
 * the step's `done`.
 */
#include "KidsRoomActionManager.h"

#include "ActionKey.h"
#include "AnchorSprite.h"
#include "Common.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "StepActions.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

namespace {

using Done = std::function<void(bool)>;

// The propeller decorations read this when they are built, and propellerSwitchStep flips it. A
// propeller that is already turning does not look at it again.
bool propellersStopped() {
    return DataManager::sharedManager()->getOtherFlag("propeller_stop").asBool();
}

// The picture of a ball game at the game's own anchor, made for the view's size.
AnchorSprite* addAnchored(Node* parent, const Vec2& anchor, const Size& size, const std::string& frame,
                          bool transparent) {
    // The result is null when the sprite can't be made, so callers check it before they touch the
    // sprite directly, as basketStep does before it places the ball.
    AnchorSprite* sprite = AnchorSprite::create(anchor, size, frame);
    if (!sprite)
        return nullptr;
    if (transparent)
        sprite->setOpacity(0);
    parent->addChild(sprite);
    return sprite;
}

// A character springs up from its crouch back to its scale `s`.
FiniteTimeAction* spring(Node* character, float s, float rise) {
    // The stretch to 0.95 wide and 1.05 high takes 0.15 seconds and the return to `s` another 0.3,
    // while the rise fills the first 0.3. ScaleTo is absolute, so `s` must be the scale from
    // before the crouch, and `rise` must equal the distance the crouch went down, or the character
    // ends off its place.
    return StepActions::aimed(
        character, EaseIn::create(Spawn::create(Sequence::create(ScaleTo::create(0.15f, 0.95f * s, 1.05f * s),
                                                                 ScaleTo::create(0.3f, s)),
                                                MoveBy::create(0.3f, Vec2(0, rise))),
                                  1.5f));
}

// The ball falls out of the game once it has scored.
FiniteTimeAction* ballDrop(Node* ball, float fall) {
    return StepActions::aimed(
        ball, Spawn::create(FadeOut::create(1), EaseIn::create(MoveBy::create(1, Vec2(0, -fall)), 1.5f)));
}

// A scene of a ball game: view-sized, centred, transparent, passing its opacity on or not.
Sprite* addScene(MainSprite* view, const char* frame, bool cascade) {
    Sprite* scene = StepActions::addCentred(view, frame, true);
    // With cascading on, the children appear together with the scene, as the court's rabbit and
    // ball do. With it off they keep their own opacity, which the pitcher needs because its arm
    // and balls fade in and out by themselves.
    if (scene)
        scene->setCascadeOpacityEnabled(cascade);
    return scene;
}

// Positions of a train's centre as fractions of the view's width. Values outside 0 to 1 lie beyond
// the edges: -0.25 is a quarter of the width left of the view.
struct TrainLayout {
    float start;
    float firstStop;
    float secondStop;
    float leaving;
};

}  // namespace

KidsRoomActionManager* KidsRoomActionManager::manager = nullptr;

KidsRoomActionManager* KidsRoomActionManager::getInstance() {
    if (!manager) {
        // Made at the first call and not deleted here, so the call-backs that capture `this` can
        // still use it when their actions finish.
        manager = new KidsRoomActionManager();
    }
    return manager;
}

// ---- decorations ------------------------------------------------------------------------------

void KidsRoomActionManager::backAction(std::string key, MainSprite* view) {
    if (ActionKey::isWhole(key, "propeller")) {
        propellerDecoration(view);
    } else if (ActionKey::isWhole(key, "whiteboard")) {
        whiteboardDecoration(view);
    } else if (ActionKey::isWhole(key, "flower")) {
        if (StepActions::flag(19))
            flowerDecoration(view);
    } else if (ActionKey::isWhole(key, "propeller_up")) {
        Node* propeller = view->getChildByName("sup_38_propeller.png");
        // One turn takes 0.4 seconds, which is two and a half turns a second.
        if (!propellersStopped() && propeller)
            propeller->runAction(StepActions::endless(RotateBy::create(0.4f, 360)));
    } else if (ActionKey::isWhole(key, "clock")) {
        // With flag 20 set the hands are simply placed at 60 and 210 degrees, the angles at which
        // clockAnimate comes to rest. Change both together, or the clock will jump when the view
        // is built again. Without the flag the hands keep turning, and the empty Done is allowed
        // because that mode doesn't call it.
        if (StepActions::flag(20)) {
            for (const auto& [frame, angle] :
                 {std::pair{"sup_36_m.png", 60.0f}, std::pair{"sup_36_h.png", 210.0f}}) {
                if (AnchorSprite* hand =
                        addAnchored(view, Vec2(0.5f, 0.535f), view->getContentSize(), frame, false))
                    hand->setRotation(angle);
            }
        } else {
            clockAnimate(view, false, Done());
        }
    } else if (ActionKey::isWhole(key, "train")) {
        trainAnimate(view);
    } else if (ActionKey::isWhole(key, "clear")) {
        if (!DataManager::sharedManager()->isPlayingMinigame())
            StepActions::endingChain(5);
    }
}

void KidsRoomActionManager::propellerDecoration(MainSprite* view) {
    Sprite* propeller = StepActions::addCentred(view, "propeller_0.png", false);
    if (propeller && !propellersStopped()) {
        // Frames that the cache doesn't hold are left out, so the loop gets shorter instead of
        // taking in a null. With all five at 30 frames a second, a round lasts a sixth of a
        // second.
        std::vector<SpriteFrame*> frames;
        for (int i = 1; i <= 5; ++i) {
            if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(
                    StepActions::format("propeller_%d.png", i)))
                frames.push_back(frame);
        }
        Animation* spin = Animation::createWithSpriteFrames(frames, 1.0f / 30, StepActions::ENDLESS);
        spin->setRestoreOriginalFrame(true);
        propeller->runAction(Animate::create(spin));
    }
    // Both hands must already be children of the view under these names; this method does not
    // create them.
    Node* minute = view->getChildByName("sup_4_m.png");
    Node* hour = view->getChildByName("sup_4_h.png");
    if (StepActions::flag(20)) {
        if (minute)
            minute->setRotation(0);
        if (hour)
            hour->setRotation(180);
        return;
    }
    // In 6 seconds the minute hand makes three turns and the hour hand one, the same speeds as the
    // endless mode of clockAnimate.
    view->runAction(Spawn::create(StepActions::aimed(minute, StepActions::endless(RotateBy::create(6, 1080))),
                                  StepActions::aimed(hour, StepActions::endless(RotateBy::create(6, 360)))));
}

void KidsRoomActionManager::whiteboardDecoration(MainSprite* view) {
    const Size size = view->getContentSize();
    Sprite* board = StepActions::centredSprite("sup_26_board.png", false, size);
    Sprite* stencil = Sprite::create();
    // The board shows only where this rectangle covers it. Centred on the left edge, it spans -0.3
    // to 0.3 of the width. When handleStep opens the board, it shifts the rectangle by 0.6, so it
    // then spans 0.3 to 0.9. The board itself stays where it is.
    stencil->setTextureRect(Rect(0, 0, 0.6f * size.width, 0.25f * size.height));
    stencil->setColor(Color3B::BLACK);
    stencil->setPosition(0, 0.4f * size.height);
    ClippingNode* window = ClippingNode::create(stencil);
    window->setAlphaThreshold(0);
    window->setInverted(false);
    if (board)
        window->addChild(board);
    // handleStep finds the window by this name and expects a ClippingNode, so the name and the
    // type must match there.
    window->setName("clip");
    window->setPosition(0, 0);
    view->addChild(window);
}

void KidsRoomActionManager::flowerDecoration(MainSprite* view) {
    // Seconds for one half of a sway. `a` is the lean of the stalk or whole flower and `b` that of
    // the head, both in degrees; `d` is how far the head sinks as the stalk bends.
    const float T = 1.5f;
    const float a = 10;
    const float b = 25;
    const float d = 0.01f * view->getContentSize().height;
    const int back = StepActions::nowBack();
    const bool minigame = DataManager::sharedManager()->isPlayingMinigame();
    Node* decoy = minigame ? view->getChildByName(StepActions::format("sup_%d_mistake.png", back)) : nullptr;
    const auto ease = [](ActionInterval* action) { return EaseInOut::create(action, 1.5f); };

    if (back == 34) {
        Node* stalk = view->getChildByName("sup_34_stalk.png");
        Node* head = view->getChildByName("sup_34_head.png");
        // The stalk's own scale is the base for the bends below, because ScaleTo sets an absolute
        // scale and plain 1.1 and 0.95 would resize a stalk that isn't at 1.
        const float s = stalk ? stalk->getScale() : 1;
        if (decoy && stalk) {
            // Sharing the stalk's anchor and position makes the decoy turn about the same point,
            // so the same angles keep the two together.
            decoy->setAnchorPoint(stalk->getAnchorPoint());
            decoy->setPosition(stalk->getPosition());
        }
        const auto stalkTo = [&](float angle, bool bent) {
            return ease(
                Spawn::create(RotateTo::create(T, angle),
                              bent ? ScaleTo::create(T, 1.1f * s, 0.95f * s) : ScaleTo::create(T, s)));
        };
        const auto headTo = [&](float angle, float drop) {
            // The angle is absolute but the drop is relative. Each lean moves the head by -d and
            // the upright pose by +d, so a full sway adds up to zero and the head does not creep
            // away over the rounds.
            return ease(Spawn::create(RotateTo::create(T, angle), MoveBy::create(T, Vec2(0, drop))));
        };
        // The decoy gets its own copy of each stalk move, aimed at itself.
        const auto together = [&](float stalkAngle, bool bent, float headAngle, float drop) {
            // The zero delay fills the third place when there is no decoy and adds no time.
            return Spawn::create(
                StepActions::aimed(stalk, stalkTo(stalkAngle, bent)),
                StepActions::aimed(head, headTo(headAngle, drop)),
                decoy ? StepActions::aimed(decoy, stalkTo(stalkAngle, bent)) : DelayTime::create(0));
        };
        FiniteTimeAction* upright = together(0, false, 0, d);
        FiniteTimeAction* left = Sequence::create(together(-a, true, -b, -d), upright);
        FiniteTimeAction* right = Sequence::create(together(a, true, b, -d), upright);
        // A sway is 1.5 seconds out and 1.5 back, so six sways and the pause make 19 seconds, and
        // 100 rounds last about 32 minutes. The order of left and right is repeated for the single
        // flower at the end of this method; keep the two the same, or the two views will show
        // different patterns.
        view->runAction(Repeat::create(
            Sequence::create(left, right, right, right, left, right, DelayTime::create(1)), 100));
        return;
    }
    Node* flower = view->getChildByName("sup_3_flower.png");
    if (!flower)
        return;
    if (decoy) {
        // The decoy sways with the flower: it becomes its child, its position values kept.
        RefPtr<Node> keep(decoy);
        // `keep` holds the decoy while it has no parent; without it, the removal could free the
        // node before addChild. Passing false leaves the decoy's actions and call-backs in place.
        decoy->removeFromParentAndCleanup(false);
        flower->addChild(decoy);
    }
    FiniteTimeAction* middle = ease(RotateTo::create(T, 0));
    FiniteTimeAction* left = Sequence::create(ease(RotateTo::create(T, -a)), middle);
    FiniteTimeAction* right = Sequence::create(ease(RotateTo::create(T, a)), middle);
    flower->runAction(
        Repeat::create(Sequence::create(left, right, right, right, left, right, DelayTime::create(1)), 100));
}

void KidsRoomActionManager::trainAnimate(MainSprite* view) {
    const Size size = view->getContentSize();
    const int back = StepActions::nowBack();
    const bool station = back == 2;
    // View 2 has its own routes: there train 0 goes left from 0.625 to 0.25 and train 1 right from
    // 0.5 to 0.9. In other views the trains cross the whole width, and train 1 starts and ends
    // outside it.
    const TrainLayout first =
        station ? TrainLayout{0.625f, 0.5f, 0.32f, 0.25f} : TrainLayout{1, 0.715f, 0.285f, 0};
    const TrainLayout second =
        station ? TrainLayout{0.5f, 0.675f, 0.775f, 0.9f} : TrainLayout{-0.25f, 0.5f, 0.8f, 1.2f};
    const float y = size.height / 2;
    const auto addTrain = [view, back, y, &size](int train, float start) {
        Sprite* sprite =
            Sprite::createWithSpriteFrameName(StepActions::format("sup_%d_train_%d.png", back, train));
        if (sprite) {
            sprite->setPosition(start * size.width, y);
            view->addChild(sprite);
        }
        return sprite;
    };
    Sprite* train0 = addTrain(0, first.start);
    // Until flag 22 is set, a single train stands still at its start.
    if (!StepActions::flag(22))
        return;
    const bool minigame = DataManager::sharedManager()->isPlayingMinigame();
    Sprite* train1 = addTrain(1, second.start);
    Node* decoy = minigame ? view->getChildByName(StepActions::format("sup_%d_mistake.png", back)) : nullptr;
    if (decoy)
        decoy->setPosition(second.start * size.width, y);

    const auto move = [&size, y](float x, float seconds) {
        return EaseInOut::create(MoveTo::create(seconds, Vec2(x * size.width, y)), 1.5f);
    };
    // The inner call-back runs long after this method has returned, so it takes the sprite and the
    // finished x by value. `size` is used by reference only while the action is being built.
    const auto backToStart = [train0, train1, &size](int train, float start) {
        Sprite* sprite = train == 0 ? train0 : train1;
        const float x = start * size.width;
        return StepActions::call([sprite, x] {
            if (sprite)
                sprite->setPositionX(x);
        });
    };
    FiniteTimeAction* wait = DelayTime::create(1);
    // The tours follow one another: 10 seconds for train 0, then 9.75 for train 1, so an endless
    // round takes 19.75 seconds. The jump back to the start comes after the leaving move, which
    // lets the next round begin from the same place.
    FiniteTimeAction* tour0 =
        StepActions::aimed(train0, Sequence::create(move(first.firstStop, 1.5f), StepActions::call([station] {
                                                        if (!station)
                                                            Common::playSE("train.mp3");
                                                    }),
                                                    DelayTime::create(2), move(first.secondStop, 3),
                                                    DelayTime::create(1), move(first.leaving, 1.5f),
                                                    backToStart(0, first.start), DelayTime::create(1)));
    // Only the minigame in view 12 takes the other way, which plays once and leaves train 1 and
    // the decoy at their first stop.
    if (!(minigame && back == 12)) {
        FiniteTimeAction* tour1 = StepActions::aimed(
            train1, Sequence::create(move(second.firstStop, 3.75f), wait, move(second.secondStop, 1.5f), wait,
                                     move(second.leaving, 1.5f), backToStart(1, second.start), wait));
        view->runAction(StepActions::endless(Sequence::create(tour0, tour1)));
        return;
    }
    // The decoy train: it runs beside train 1 to its first stop, by a copy of its move of its own.
    const auto arrival = [&] {
        return Sequence::create(move(second.firstStop, 3.75f), StepActions::call([] {
                                    // Both trains carry this call-back and arrive together after
                                    // 3.75 seconds; the second call just writes the same 1 again.
                                    // The flag is not set before the arrival, so it tells that the
                                    // decoy is in place.
                                    DataManager::sharedManager()->setTemporaryFlag("train_mistake", 1);
                                }));
    };
    view->runAction(Sequence::create(
        tour0, Spawn::create(StepActions::aimed(train1, arrival()), StepActions::aimed(decoy, arrival()))));
}

// Without `settle` the hands turn for ever and `done` is not called, so it may be empty. With
// `settle` the clock runs for 3 seconds, slows down over 3 more, sounds, waits a second and then
// calls `done`, which must hold a function.
void KidsRoomActionManager::clockAnimate(MainSprite* view, bool settle,
                                         const std::function<void(bool)>& done) {
    for (const char* frame : {"sup_36_m.png", "sup_36_h.png"})
        addAnchored(view, Vec2(0.5f, 0.535f), view->getContentSize(), frame, false);
    Node* minute = view->getChildByName("sup_36_m.png");
    Node* hour = view->getChildByName("sup_36_h.png");
    const float seconds = settle ? 3 : 6;
    // The settling turns decide the final time. The minute hand goes 540 + 240 = 780 degrees, two
    // full turns and 60; the hour hand goes 180 + 30 = 210. These sums must stay equal to the
    // fixed angles in backAction.
    const float minuteAngle = settle ? 540 : 1080;
    const float hourAngle = settle ? 180 : 360;
    FiniteTimeAction* spin = Spawn::create(StepActions::aimed(minute, RotateBy::create(seconds, minuteAngle)),
                                           StepActions::aimed(hour, RotateBy::create(seconds, hourAngle)));
    if (!settle) {
        view->runAction(StepActions::endless(spin));
        return;
    }
    const Done keep = done;
    view->runAction(Sequence::create(
        spin,
        Spawn::create(StepActions::aimed(minute, EaseOut::create(RotateBy::create(3, 240), 1.25f)),
                      StepActions::aimed(hour, EaseOut::create(RotateBy::create(3, 30), 1.25f))),
        StepActions::sound("kacha.mp3"), DelayTime::create(1), StepActions::call([keep] { keep(true); })));
}

// ---- taps -------------------------------------------------------------------------------------

void KidsRoomActionManager::touchAction(std::string key, MainSprite* view,
                                        const std::function<void(bool)>& done) {
    // The handle and egg keys carry a digit that is passed on as the step's argument; the other
    // keys stand for one step each. Note that "monkey" starts the baseball game.
    if (ActionKey::hasPrefix(key, "handle"))
        return handleStep(ActionKey::digitArgument(key, "handle"), view, done);
    if (ActionKey::isWhole(key, "propeller_switch"))
        return propellerSwitchStep(view, done);
    if (ActionKey::isWhole(key, "marker"))
        return markerStep(view, done);
    if (ActionKey::isWhole(key, "monkey"))
        return baseballStep(view, done);
    if (ActionKey::hasPrefix(key, "egg"))
        return eggStep(ActionKey::digitArgument(key, "egg"), view, done);
    if (ActionKey::isWhole(key, "pendulum"))
        return pendulumStep(view, done);
    if (ActionKey::isWhole(key, "basket"))
        return basketStep(view, done);
    if (ActionKey::isWhole(key, "soccer"))
        return soccerStep(view, done);
    // A key without a step still answers, at once and with true, so the caller is not left
    // waiting.
    done(true);
}

void KidsRoomActionManager::handleStep(int direction, MainSprite* view, const Done& done) {
    Common::playSE("kacha.mp3");
    const bool opening = direction == 0;
    // Direction 0 slides to the right and any other to the left. The handle and the stencil must
    // get the same distance and time, or the visible part of the board comes apart from its
    // handle.
    const float dx = (opening ? 0.6f : -0.6f) * view->getContentSize().width;
    auto* window = dynamic_cast<ClippingNode*>(view->getChildByName("clip"));
    Node* stencil = window ? window->getStencil() : nullptr;
    view->runAction(Sequence::create(
        Spawn::create(
            StepActions::aimed(view->getChildByName("sup_26_handle.png"), MoveBy::create(0.5f, Vec2(dx, 0))),
            StepActions::aimed(stencil, MoveBy::create(0.5f, Vec2(dx, 0)))),
        StepActions::call([opening, done] {
            // The flag changes when the slide has ended and before `done`, so whoever continues
            // from `done` already reads the new state.
            DataManager::sharedManager()->setTemporaryFlag("whiteboard", opening ? 1 : 0);
            done(true);
        })));
}

void KidsRoomActionManager::propellerSwitchStep(MainSprite* view, const Done& done) {
    Common::playSE("kacha.mp3");
    // Read before the flag is flipped: below, `stopped` means the state before this press and
    // picks between showing and hiding the off picture.
    const bool stopped = propellersStopped();
    DataManager::sharedManager()->setOtherFlag("propeller_stop", stopped ? 0 : 1);
    // The off picture is made by a press on this view; a view built anew while stopped has none
    // to fade out.
    FiniteTimeAction* fade =
        stopped ? StepActions::fadeOut(view->getChildByName("sup_30_off.png"), 0.1f)
                : StepActions::fadeIn(StepActions::addCentred(view, "sup_30_off.png", true), 0.1f);
    view->runAction(Sequence::create(fade, StepActions::call([done] { done(true); })));
}

void KidsRoomActionManager::markerStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    Sprite* stain = StepActions::addCentred(view, "sup_6_stain.png", true);
    Sprite* marker = StepActions::addCentred(view, "sup_6_marker.png", true);
    const float d = 0.02f * view->getContentSize().width;
    std::vector<FiniteTimeAction*> scribble{FadeIn::create(1), StepActions::sound("pen.mp3")};
    // Odd strokes go left and down, even ones right, and each is longer than the last. `i / 2` is
    // whole-number division, giving 0, 1, 1, 2, 2, 3, and pushes the strokes to the right and
    // down. Stroke 1 is (-d, -d), stroke 2 is (2.8d, d) and stroke 3 is (-2.2d, -4d). After six
    // the marker is 10.2d to the right and 6d lower, about a fifth and an eighth of the view's
    // width.
    for (int i = 1; i <= 6; ++i) {
        const float sign = i % 2 == 0 ? 1 : -1;
        const float q = static_cast<float>(i / 2);
        scribble.push_back(
            MoveBy::create(0.2f + 0.025f * i, Vec2(i * d * sign + 0.8f * d * q, i * d * sign - d * q)));
    }
    scribble.push_back(FadeOut::create(0.7f));
    // The marker fades in for 1 second and scribbles for 1.725, so the stain, starting at 2.25,
    // begins to show while the pen still moves. The marker is gone after about 3.4 seconds, and
    // only then does the finish run.
    view->runAction(Sequence::create(
        Spawn::create(
            StepActions::aimed(marker, Sequence::create(scribble)),
            StepActions::aimed(stain, Sequence::create(DelayTime::create(2.25f), FadeIn::create(1)))),
        StepActions::successFinish(done)));
}

void KidsRoomActionManager::baseballStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* first = addScene(view, "anim_42_0.png", false);
    Sprite* pitcher = addScene(view, "anim_42_1.png", false);
    Sprite* arm = nullptr;
    std::vector<Sprite*> balls(5, nullptr);
    if (pitcher) {
        arm = StepActions::addCentred(pitcher, "anim_42_arm.png", true);
        // All five balls wait unseen at the same spot in the hand, and each is thrown once. The
        // loop variable is a reference, since the pointers have to land in `balls`.
        for (Sprite*& ball : balls)
            ball = addAnchored(pitcher, Vec2(0.71f, 0.575f), size, "anim_42_ball.png", true);
    }
    const Vec2 offsets[5] = {{-0.2f, 0.15f}, {-0.2f, 0.05f}, {-0.25f, 0.05f}, {-0.2f, 0.2f}, {-0.1f, 0}};
    // The throws are built before this method returns, so `offsets` can be held by reference. Each
    // ball flies half a second by a fraction of the view's size, shrinking to a tenth and fading
    // as it goes.
    const auto pitch = [balls, size, &offsets](int i) {
        return StepActions::aimed(
            balls[i],
            Spawn::create(MoveBy::create(0.5f, Vec2(size.width * offsets[i].x, size.height * offsets[i].y)),
                          FadeOut::create(0.5f), ScaleBy::create(0.5f, 0.1f), RotateBy::create(0.5f, 360),
                          StepActions::sound("hyu.mp3")));
    };
    std::vector<FiniteTimeAction*> pitching;
    // Ball 0 has no fade-in here because the main sequence shows it and the arm before the throws.
    // From ball 1 on, the arm has faded out with the throw before and must come back with the next
    // ball. The five throws take 0.5 + 4 * 0.6 = 2.9 seconds.
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            pitching.push_back(
                Spawn::create(StepActions::fadeIn(balls[i], 0.1f), StepActions::fadeIn(arm, 0.1f)));
        pitching.push_back(Spawn::create(StepActions::fadeOut(arm, 0.2f), pitch(i)));
    }
    Sprite* board = addScene(view, "anim_42_2.png", true);
    const Vec2 plateAnchors[5] = {
        {0.5f, 0.62f}, {0.233f, 0.378f}, {0.5f, 0.378f}, {0.233f, 0.134f}, {0.766f, 0.134f}};
    std::vector<FiniteTimeAction*> falls;
    // The index picks both the plate's picture and its anchor, so the two lists must keep the same
    // order. Each plate is squashed to a fifth of its height in 0.2 seconds with a knock at the
    // start, and the last one adds the goal sound.
    for (int i = 0; i < 5; ++i) {
        AnchorSprite* plate = board ? addAnchored(board, plateAnchors[i], size,
                                                  StepActions::format("anim_42_plate_%d.png", i), false)
                                    : nullptr;
        falls.push_back(StepActions::aimed(plate, Spawn::create(ScaleBy::create(0.2f, 1, 0.2f),
                                                                FadeOut::create(0.2f), StepActions::call([i] {
                                                                    Common::playSE("koto.mp3");
                                                                    if (i == 4)
                                                                        Common::playSE("goal.mp3");
                                                                }))));
    }
    if (board)
        StepActions::addCentred(board, "anim_42_frame.png", false);
    const Done keep = done;
    // A scene is removed only after the next has fully covered it, so the view behind never shows
    // through. Removing the pitcher takes the arm and the balls with it, so no move of theirs may
    // be placed after that point.
    view->runAction(Sequence::create(
        StepActions::fadeIn(first, 1), DelayTime::create(1), StepActions::fadeIn(pitcher, 1),
        StepActions::aimed(first, RemoveSelf::create()),
        Spawn::create(StepActions::fadeIn(arm, 1), StepActions::fadeIn(balls[0], 1)), DelayTime::create(0.5f),
        Sequence::create(pitching), StepActions::fadeIn(board, 1),
        StepActions::aimed(pitcher, RemoveSelf::create()), DelayTime::create(1), Sequence::create(falls),
        DelayTime::create(0.5f),
        StepActions::call([this, view, keep] { lampAnimate(view, [keep](bool) { keep(true); }); })));
}

void KidsRoomActionManager::eggStep(int egg, MainSprite* view, const Done& done) {
    Node* wobbling = view->getChildByName("sup_15_1_0.png");
    // Until flag 17 is set, egg 1 only wobbles and no choice is stored. The anchor and the
    // position get the same fractions, which keeps a view-sized picture in place while it turns
    // about that point. The turns of +10 and -10 cancel out, so repeated taps leave no tilt.
    if (egg == 1 && !StepActions::flag(17)) {
        Common::playSE("koto.mp3");
        const Size size = view->getContentSize();
        if (wobbling) {
            wobbling->setAnchorPoint(Vec2(0.716f, 0.412f));
            wobbling->setPosition(0.716f * size.width, 0.412f * size.height);
        }
        view->runAction(Sequence::create(
            StepActions::aimed(wobbling,
                               Sequence::create(RotateBy::create(0.15f, 10), RotateBy::create(0.15f, -10))),
            StepActions::call([done] { done(true); })));
        return;
    }
    Common::playSE("kacha.mp3");
    // Stored one higher than the index, egg 0 as 1 and egg 1 as 2, so that 0 does not stand for an
    // egg.
    DataManager::sharedManager()->setTemporaryFlag("egg", egg + 1);
    view->runAction(StepActions::call([done] { done(true); }));
}

void KidsRoomActionManager::pendulumStep(MainSprite* view, const Done& done) {
    Sprite* clock = addScene(view, "back_36.png", true);
    if (clock) {
        StepActions::addCentred(clock, "sup_36_close.png", false);
        StepActions::addCentred(clock, "sup_36_flower.png", false);
    }
    const Done keep = done;
    // The clock starts turning while its scene is still fading in. Its hands are added to the
    // view, not to the scene, so they lie over it and do not share its fade. `done` has to wait
    // for clockAnimate, about 7 seconds, and not just for the 1 second of the fade.
    view->runAction(Spawn::create(StepActions::fadeIn(clock, 1), StepActions::call([this, view, keep] {
                                      clockAnimate(view, true, [keep](bool) {
                                          Common::playSE("pinpon.mp3");
                                          keep(true);
                                      });
                                  })));
}

void KidsRoomActionManager::basketStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* first = addScene(view, "anim_46_0.png", false);
    Sprite* court = addScene(view, "anim_46_1.png", true);
    AnchorSprite* ball = nullptr;
    AnchorSprite* rabbit = nullptr;
    if (court) {
        ball = addAnchored(court, Vec2(0.5f, 0.3f), size, "anim_46_ball.png", false);
        // The ball starts at the bottom edge and is brought up to 0.3 of the height once the court
        // is visible.
        if (ball)
            ball->setPosition(size.width / 2, 0);
        rabbit = addAnchored(court, Vec2(0.5f, 0), size, "anim_46_rabbit.png", false);
    }
    const float s = rabbit ? rabbit->getScale() : 1;
    Sprite* net = StepActions::centredSprite("anim_46_net.png", true, size);
    // The net goes on the view instead of the court, with a higher order, so that it can be drawn
    // over the ball and fade by itself.
    if (net)
        view->addChild(net, view->getLocalZOrder() + 1);
    const float d = 0.05f * size.height;
    // The rabbit sinks by d and the ball by 2d, so the ball leaves from 0.3 - 0.1 = 0.2 of the
    // height. The rabbit's d is given back by spring(); the ball's is not, because JumpTo heads
    // for an absolute point.
    FiniteTimeAction* crouch = Spawn::create(
        StepActions::aimed(
            rabbit, Spawn::create(ScaleTo::create(1, 1.1f * s, 0.9f * s), MoveBy::create(1, Vec2(0, -d)))),
        StepActions::aimed(ball, MoveBy::create(1, Vec2(0, -2 * d))));
    FiniteTimeAction* shot = StepActions::aimed(
        ball, Spawn::create(JumpTo::create(2, Vec2(size.width / 2, 0.8f * size.height), size.height, 1),
                            ScaleTo::create(2, 0.25f * s), RotateBy::create(2, 360)));
    // The net appears 1.5 seconds into the 2-second shot. By then the ball has passed its peak and
    // is at about 1.4 times the view's height, out of sight above, so it comes down to 0.8 with
    // the net already there.
    FiniteTimeAction* throwing = Spawn::create(
        shot, spring(rabbit, s, d),
        StepActions::aimed(net, Sequence::create(DelayTime::create(1.5f), FadeIn::create(0.1f))),
        StepActions::sound("hyu.mp3"));
    FiniteTimeAction* drop = Spawn::create(ballDrop(ball, 0.25f * size.height), StepActions::fadeOut(net, 1));
    const Done keep = done;
    view->runAction(Sequence::create(
        StepActions::fadeIn(first, 1), DelayTime::create(1), StepActions::fadeIn(court, 1),
        StepActions::aimed(ball, MoveTo::create(2, Vec2(size.width / 2, 0.3f * size.height))),
        DelayTime::create(0.7f), crouch, DelayTime::create(0.3f), throwing, StepActions::sound("basket.mp3"),
        StepActions::sound("goal.mp3"), drop,
        StepActions::call([this, view, keep] { lampAnimate(view, [keep](bool) { keep(true); }); })));
}

void KidsRoomActionManager::soccerStep(MainSprite* view, const Done& done) {
    Common::playSE("p.mp3");
    const Size size = view->getContentSize();
    Sprite* first = addScene(view, "anim_45_0.png", false);
    Sprite* pitch = addScene(view, "anim_45_1.png", true);
    AnchorSprite* ball =
        pitch ? addAnchored(pitch, Vec2(0.5f, 0.2f), size, "anim_45_ball.png", false) : nullptr;
    AnchorSprite* pig = pitch ? addAnchored(pitch, Vec2(0.375f, 0), size, "anim_45_pig.png", false) : nullptr;
    const float s = pig ? pig->getScale() : 1;
    // The pig sinks by this much before the kick, and spring() lifts it by the same amount. There
    // is no squash in this crouch, unlike the rabbit's.
    const float d = 0.1f * size.height;
    FiniteTimeAction* kick = StepActions::aimed(
        ball,
        Spawn::create(JumpTo::create(1, Vec2(size.width / 2, 0.55f * size.height), 0.3f * size.height, 1),
                      ScaleTo::create(1, 0.25f * s), RotateBy::create(1, 360)));
    FiniteTimeAction* strike = Spawn::create(kick, spring(pig, s, d), StepActions::sound("hit.mp3"));
    FiniteTimeAction* drop = Sequence::create(DelayTime::create(0.7f), ballDrop(ball, 0.1f * size.height));
    const Done keep = done;
    view->runAction(Sequence::create(
        StepActions::fadeIn(first, 1), DelayTime::create(1), StepActions::fadeIn(pitch, 1),
        DelayTime::create(0.7f), StepActions::aimed(pig, MoveBy::create(1, Vec2(0, -d))),
        DelayTime::create(1), strike, StepActions::sound("basket.mp3"), StepActions::sound("goal.mp3"), drop,
        StepActions::call([this, view, keep] { lampAnimate(view, [keep](bool) { keep(true); }); })));
}

// ---- the score board and the stories ----------------------------------------------------------

void KidsRoomActionManager::lampAnimate(MainSprite* view, const std::function<void(bool)>& done) {
    // The view's number tells which game was played: 46 is basketball, 45 is soccer, and any other
    // counts as baseball. addStoryAfterGoal makes the same choice, so a new game has to be added
    // in both.
    const int back = StepActions::nowBack();
    Sprite* board = addScene(view, "back_9.png", true);
    if (board) {
        const std::pair<int, const char*> lit[] = {
            {35, "sup_9_basket.png"}, {36, "sup_9_soccer.png"}, {37, "sup_9_baseball.png"}};
        for (const auto& [flagID, frame] : lit) {
            // Goals scored earlier are lit as children of the board and fade in with it. The new
            // lamp is put on the view instead, so that it can light up a second after the board is
            // shown.
            if (StepActions::flag(flagID))
                StepActions::addCentred(board, frame, false);
        }
    }
    const char* lampFrame = back == 46   ? "sup_9_basket.png"
                            : back == 45 ? "sup_9_soccer.png"
                                         : "sup_9_baseball.png";
    Sprite* lamp = StepActions::addCentred(view, lampFrame, true);
    Sprite* picture =
        StepActions::centredSprite(StepActions::format("back_%d.png", back), true, view->getContentSize());
    if (picture)
        view->addChild(picture, 9);
    const Done keep = done;
    view->runAction(Sequence::create(StepActions::fadeIn(board, 1), DelayTime::create(1),
                                     StepActions::fadeIn(lamp, 1), StepActions::sound("pinpon.mp3"),
                                     DelayTime::create(0.5f), StepActions::fadeIn(picture, 1),
                                     StepActions::call([this, keep] { addStoryAfterGoal(keep); })));
}

void KidsRoomActionManager::addStoryAfterGoal(const std::function<void(bool)>& done) {
    const int back = StepActions::nowBack();
    const char* story = back == 46 ? "basket" : back == 45 ? "soccer" : "baseball";
    const Done keep = done;
    // The false goes to the wrapper that the ball game handed to lampAnimate, which ignores its
    // argument and calls the step's own `done` with true. A ball game therefore still ends with
    // true, once the story is over.
    StepActions::tellStory(story, [keep] { keep(false); });
}
