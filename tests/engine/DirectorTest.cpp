/*
 * Drives the Director frame by frame without a real window and checks how scenes enter, leave and
 * are destroyed, with and without fades. Most scene tests compare a journal that the scenes write
 * themselves, so both the set of calls and their order are pinned. Stack changes are requested
 * first and take effect at a following step, which is why nearly every request is followed by a
 * step or an advance. Further tests cover reset, the mapping between window and design size, the
 * PNG encoder, screen capture and the application delegate.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/PngEncoder.h"
#include "engine/base/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/platform/Application.h"
#include "engine/platform/DrawingView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/CaptureBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

using Journal = std::vector<std::string>;

// A scene that notes its lifecycle and destruction in a shared journal.
class JournalScene : public Scene {
public:
    static JournalScene* create(Journal* journal, const std::string& label) {
        auto* scene = new JournalScene();
        scene->journal_ = journal;
        scene->label_ = label;
        scene->init();
        scene->autorelease();
        return scene;
    }
    // The journal must outlive the scene, since this last entry is written during destruction.
    ~JournalScene() override { note("destroyed"); }
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        // Tells apart a finish call that arrives before the Director has made this scene the
        // running one. Such a call writes another text and fails the journal comparisons.
        note(Director::getInstance()->getRunningScene() == this ? "entered" : "entered while not running");
    }
    void onExitTransitionDidStart() override {
        // Written before the base call, so this entry precedes whatever the base class sets off.
        // The entering calls do the reverse and note after it.
        note("exiting");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    void note(const std::string& what) { journal_->push_back(label_ + " " + what); }
    Journal* journal_ = nullptr;
    std::string label_;
};

class DirectorTest : public ::testing::Test {
protected:
    // Taken and cleared: what happened since the last look.
    Journal taken() { return std::exchange(journal, {}); }
    JournalScene* make(const std::string& label) { return JournalScene::create(&journal, label); }
    Director* director() { return Director::getInstance(); }

    Journal journal;  // before the app, whose reset destroys the scenes
    HeadlessApp app{Size(320, 480)};
};

TEST_F(DirectorTest, TheStackSwitchesAtTheNextFrameWithEnterAndExitInOrder) {
    JournalScene* a = make("A");
    director()->runWithScene(a);
    // The request has only been queued: the scene is "next" and not yet running until a frame is
    // stepped.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getNextScene(), a);
    app.step();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(taken(), (Journal{"A enter", "A entered"}));

    JournalScene* b = make("B");
    director()->pushScene(b);
    // A covered scene comes back later, so a push must not clean it up. A replace or a pop does,
    // as the journals below show.
    EXPECT_FALSE(director()->isSendCleanupToScene());
    app.step();
    EXPECT_EQ(taken(), (Journal{"A exiting", "A exit", "B enter", "B entered"}));
    EXPECT_EQ(director()->getSceneCount(), 2u);

    director()->replaceScene(make("C"));
    app.step();
    // B is destroyed after C has entered, so the outgoing scene is still alive throughout the
    // switch.
    EXPECT_EQ(taken(), (Journal{"B exiting", "B exit", "B cleanup", "C enter", "C entered", "B destroyed"}));

    director()->popScene();
    app.step();
    // A enters a second time with no cleanup in between, which is what makes it reusable after
    // being covered.
    EXPECT_EQ(taken(), (Journal{"C exiting", "C exit", "C cleanup", "A enter", "A entered", "C destroyed"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);

    director()->popScene();  // the last one: the director ends
    app.step();
    EXPECT_EQ(taken(), (Journal{"A exiting", "A exit", "A cleanup", "A destroyed"}));
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 0u);
}

TEST_F(DirectorTest, PopToRootCleansUpEveryCoveredScene) {
    director()->runWithScene(make("A"));
    app.step();
    director()->pushScene(make("B"));
    app.step();
    director()->pushScene(make("C"));
    app.step();
    taken();
    director()->popToRootScene();
    app.step();
    // B gets no exit entries because it already left when C was pushed; it is cleaned up and
    // destroyed directly. C was running and goes through the full exit, and A is entered again.
    EXPECT_EQ(taken(), (Journal{"B cleanup", "B destroyed", "C exiting", "C exit", "C cleanup", "A enter",
                                "A entered", "C destroyed"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, AFadeShowsTheOldSceneThenTheNewAndFinishesAfterItsTime) {
    JournalScene* a = make("A");
    director()->runWithScene(a);
    app.step();
    taken();
    JournalScene* b = make("B");
    auto* fade = TransitionFade::create(1.0f, b, Color3B::WHITE);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getFadeColor(), Color3B::WHITE);
    director()->replaceScene(fade);
    app.step();
    EXPECT_EQ(director()->getRunningScene(), fade);
    EXPECT_TRUE(director()->isInTransition());
    // During the fade both scenes are live. A has been told that it is leaving but has not exited,
    // and B has entered but not finished entering. The missing two calls come at the end of the
    // fade.
    EXPECT_EQ(taken(), (Journal{"A exiting", "B enter"}));

    app.advance(0.25f);  // a quarter: the old scene, half covered
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    // The cover goes from clear to opaque over the first half second, so a quarter second gives
    // 0.25 / 0.5 * 255, about 128. The tolerance absorbs whole-frame stepping.
    EXPECT_NEAR(fade->getFadeOpacity(), 128, 5);
    app.advance(0.25f);  // halfway: fully covered, the new scene underneath
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
    EXPECT_GE(fade->getFadeOpacity(), 250);
    app.advance(0.25f);
    EXPECT_NEAR(fade->getFadeOpacity(), 128, 5);
    // No lifecycle call is made in the middle of the fade, not even when the visible scene
    // changes.
    EXPECT_TRUE(taken().empty());

    // Stops one frame short of the full second, to show that the fade doesn't end early.
    app.advance(0.25f - HeadlessApp::FRAME);
    EXPECT_TRUE(director()->isInTransition());
    app.step();  // the frame in which the second runs out
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(director()->isInTransition());
    // The old scene exits before the new one is told that its entry is finished, and it is cleaned
    // up and destroyed after that.
    EXPECT_EQ(taken(), (Journal{"A exit", "B entered", "A cleanup", "A destroyed"}));
    EXPECT_TRUE(a != nullptr && b->isVisible());
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, FadesOfTheGamesLengthsEndOnTheFrameTheirLengthNames) {
    // Elapsed time is built up from many small float steps, so a rounding error could shift the
    // end by a frame. Short and long fades are both tried because the error depends on the number
    // of steps.
    const float lengths[] = {0.15f, 0.3f, 0.5f, 1.0f, 5.0f, 6.0f};
    for (const float length : lengths) {
        // Each length starts with an empty stack, so the previous fade can't affect the timing.
        director()->reset();
        director()->runWithScene(Scene::create());
        app.step();
        Scene* next = Scene::create();
        director()->replaceScene(TransitionFade::create(length, next));
        app.step();  // the fade enters
        app.advance(length - HeadlessApp::FRAME);
        EXPECT_TRUE(director()->isInTransition()) << length << " s ended a frame early";
        app.step();
        EXPECT_EQ(director()->getRunningScene(), next) << length << " s";
    }
}

TEST_F(DirectorTest, PushingThroughAFadeAndPoppingBackEntersTheCoveredSceneAgain) {
    JournalScene* a = make("A");
    director()->runWithScene(a);
    app.step();
    taken();
    director()->pushScene(TransitionFade::create(0.3f, make("B")));
    // The extra frame is the one in which the fade itself enters; its time runs from there.
    app.advance(0.3f + HeadlessApp::FRAME);
    EXPECT_EQ(taken(), (Journal{"A exiting", "B enter", "A exit", "B entered"}));
    // A remains below B: the finished fade gave its place on the stack to B and did not add one.
    EXPECT_EQ(director()->getSceneCount(), 2u);

    // A pop with a fade, done the way a game helper would: pop, then fade into the new top.
    director()->popScene();
    // The pop leaves A on top, and the replace then swaps that entry for the fade, which hands it
    // back to A at the end. Both requests come before a frame, so B is still the running scene
    // here and A is accepted as an incoming one.
    director()->replaceScene(TransitionFade::create(0.5f, a));
    app.advance(0.5f + HeadlessApp::FRAME);
    EXPECT_EQ(director()->getRunningScene(), a);
    // A shows no cleanup although its stack entry was replaced. Only B, the scene that really
    // leaves, is cleaned up and destroyed.
    EXPECT_EQ(taken(), (Journal{"B exiting", "A enter", "B exit", "A entered", "B cleanup", "B destroyed"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, AFadeReplacedBeforeItEndsLeavesNoSceneHalfRunning) {
    director()->runWithScene(make("A"));
    app.step();
    RefPtr<JournalScene> b(make("B"));  // held to look at it after the fade lets it go
    director()->replaceScene(TransitionFade::create(1.0f, b.get()));
    // Far enough into the second for B to have entered, but well before its entry would be
    // finished.
    app.advance(0.2f);
    taken();
    director()->replaceScene(make("C"));
    app.step();
    const Journal journalNow = taken();
    // B entered through the fade, so dropping the fade has to make B exit too. Otherwise it would
    // go on running with nothing showing it.
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(director()->getRunningScene()->isRunning(), true);
    // Only the presence of these entries is required. The order between A and B is left open here.
    for (const char* expected : {"A exit", "B exit", "A cleanup", "B cleanup", "C enter", "C entered"}) {
        EXPECT_NE(std::find(journalNow.begin(), journalNow.end(), expected), journalNow.end()) << expected;
    }
}

TEST_F(DirectorTest, AFadeOvertakenByANewerFadeNeverReplacesTheScene) {
    // The newer fade starts halfway through the first, or in the very frame that the first
    // ends (from an update, which runs before the fade's own step).
    struct Case {
        const char* name;
        float overtakeAfter;
    };
    // The second threshold is the total time less one frame, so the update that reaches it belongs
    // to the frame in which the first fade would finish.
    const Case cases[] = {{"halfway", 0.5f}, {"in the first fade's last frame", 1.0f - HeadlessApp::FRAME}};
    for (const Case& c : cases) {
        director()->reset();
        JournalScene* start = make("start");
        director()->runWithScene(start);
        app.step();
        RefPtr<JournalScene> a(make("A"));
        RefPtr<JournalScene> b(make("B"));
        auto* first = TransitionFade::create(1.0f, a.get());
        director()->replaceScene(first);
        bool overtaken = false;
        // The update hangs on the outgoing scene, which has not exited during the fade and so
        // still gets its updates.
        start->schedule(
            [&](float) {
                // The flag is tested first, so the first fade is no longer touched once it has
                // been replaced and may be gone. The small margin makes up for rounding in the
                // summed frame times, which could otherwise push the overtake one frame too late.
                if (!overtaken && first->getElapsed() + 1e-4f >= c.overtakeAfter) {
                    overtaken = true;
                    director()->replaceScene(TransitionFade::create(2.0f, b.get()));
                }
            },
            "overtake");
        // Covers the latest case: about 1 second before the overtake, 2 seconds of the newer fade,
        // and some frames to spare.
        app.advance(3.5f);
        EXPECT_TRUE(overtaken) << c.name;
        EXPECT_EQ(director()->getRunningScene(), b.get()) << c.name;
        EXPECT_EQ(director()->getSceneCount(), 1u) << c.name;
        EXPECT_FALSE(a->isRunning()) << c.name;
        // The journal is shared by both cases. What the first one leaves behind, such as "A
        // destroyed" or the exit of B at the reset, matches none of the entries looked for in the
        // second.
        const Journal journalNow = taken();
        for (const char* expected : {"A exit", "A cleanup", "B entered"}) {
            EXPECT_NE(std::find(journalNow.begin(), journalNow.end(), expected), journalNow.end())
                << c.name << ": " << expected;
        }
        // A entered as the target of the first fade, but must never be told that its entry
        // finished, since B took its place.
        EXPECT_EQ(std::find(journalNow.begin(), journalNow.end(), "A entered"), journalNow.end()) << c.name;
    }
}

TEST_F(DirectorTest, TouchesDuringAFadeAreIgnored) {
    Scene* a = Scene::create();
    director()->runWithScene(a);
    app.step();
    Scene* b = Scene::create();
    int touches = 0;
    for (Scene* scene : {a, b}) {
        auto* listener = EventListenerTouchOneByOne::create();
        // The comma expression counts the touch and then returns true, so the listener also claims
        // it.
        listener->onTouchBegan = [&touches](Touch*, Event*) { return ++touches, true; };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    }
    director()->replaceScene(TransitionFade::create(0.5f, b));
    app.step();
    // Two taps, one just after the fade starts and one about halfway, when the visible scene
    // changes. Neither scene may hear them.
    app.tap(Vec2(10, 10));
    app.advance(0.25f);
    app.tap(Vec2(10, 10));
    EXPECT_EQ(touches, 0);
    app.advance(0.5f);
    app.tap(Vec2(10, 10));
    // One and not two: the listener on the old scene no longer hears touches, while the one on B
    // works again without being registered anew.
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, AFadeNeedsAnIncomingSceneOtherThanTheRunningOne) {
    Scene* a = Scene::create();
    director()->runWithScene(a);
    app.step();
    EXPECT_EQ(TransitionFade::create(0.5f, nullptr), nullptr);
    // A fade from a scene into itself is refused, because the same scene would have to leave and
    // enter at once.
    EXPECT_EQ(TransitionFade::create(0.5f, a), nullptr);
    // Null requests are dropped, so the step that follows finds no change to make and A keeps
    // running.
    director()->replaceScene(nullptr);
    director()->pushScene(nullptr);
    app.step();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(app.logged("no incoming scene"));
    EXPECT_TRUE(app.logged("null scene ignored"));

    // The first scene through a fade still gets its entry-finished call.
    director()->reset();
    JournalScene* first = make("first");
    director()->runWithScene(TransitionFade::create(0.2f, first));
    app.advance(0.3f);
    EXPECT_EQ(director()->getRunningScene(), first);
    // With no outgoing scene there are no exit entries, but the incoming scene goes through both
    // entry calls as usual.
    EXPECT_EQ(taken(), (Journal{"first enter", "first entered"}));
}

TEST_F(DirectorTest, ResetDropsScenesSchedulesListenersAndPostedWork) {
    JournalScene* a = make("A");
    director()->runWithScene(a);
    app.step();
    // One counter serves the scheduled update, the custom event and the posted function, so any of
    // them surviving the reset makes it non-zero.
    int calls = 0;
    a->schedule([&](float) { ++calls; }, "tick");
    director()->getEventDispatcher()->addCustomEventListener("e", [&](EventCustom*) { ++calls; });
    // Posted work waits for a later frame, and no frame is stepped before the reset, so it is
    // still in the queue at that point.
    director()->getScheduler()->performFunctionInMainThread([&] { ++calls; });
    director()->pause();
    taken();

    director()->reset();
    // The complete exit happens inside the reset call, without a frame being stepped.
    EXPECT_EQ(taken(), (Journal{"A exiting", "A exit", "A cleanup", "A destroyed"}));
    EXPECT_FALSE(director()->isPaused());
    director()->getEventDispatcher()->dispatchCustomEvent("e");
    // Gives a leftover schedule or posted function several frames in which to show itself.
    app.advance(0.1f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, TheDrawingViewGivesTheWindowItsDesignSize) {
    DrawingView* view = DrawingView::create("escape", Rect(0, 0, 640, 960), 1);
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::SHOW_ALL);
    director()->setOpenGLView(view);
    EXPECT_EQ(director()->getOpenGLView(), view);
    EXPECT_EQ(director()->getWinSize(), Size(320, 480));
    EXPECT_EQ(director()->getVisibleSize(), Size(320, 480));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    // 640 frame pixels across 320 design points give a scale of 2.
    EXPECT_FLOAT_EQ(view->getScaleX(), 2);
    // Frame pixels from the top left become design points from the bottom left.
    EXPECT_EQ(view->convertFramePointToDesign(Vec2(0, 960)), Vec2(0, 0));
    // The y axis is flipped as well as scaled: x is 640 / 2 = 320 and y is (960 - 0) / 2 = 480.
    EXPECT_EQ(view->convertFramePointToDesign(Vec2(640, 0)), Vec2(320, 480));
    // A frame without any width has no usable scale, so no view is created.
    EXPECT_EQ(DrawingView::create("bad", Rect(0, 0, 0, 10)), nullptr);

    // A later design size reaches the window too.
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
    // The view was handed to the director before this change, so the window size must follow the
    // view and not a copy taken at that time.
    EXPECT_EQ(director()->getWinSize(), Size(640, 960));
}

TEST_F(DirectorTest, ShowAllLetterboxesAFrameOfAnotherShape) {
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Rect viewPort;
        Size visible;
    };
    // SHOW_ALL takes the smaller of the two scales and centres the rest. For 1000 x 960 the scales
    // are 3.125 and 2, so the picture is 640 wide and starts at (1000 - 640) / 2 = 180. For 640 x
    // 1160 the bars are (1160 - 960) / 2 = 100 high. FIXED_HEIGHT uses 960 / 480 = 2 and shows
    // 1000 / 2 = 500 points across.
    const Case cases[] = {
        {"same shape", Size(640, 960), ResolutionPolicy::SHOW_ALL, Rect(0, 0, 640, 960), Size(320, 480)},
        {"wider frame: bars left and right", Size(1000, 960), ResolutionPolicy::SHOW_ALL,
         Rect(180, 0, 640, 960), Size(320, 480)},
        {"taller frame: bars above and below", Size(640, 1160), ResolutionPolicy::SHOW_ALL,
         Rect(0, 100, 640, 960), Size(320, 480)},
        {"stretched", Size(1000, 960), ResolutionPolicy::EXACT_FIT, Rect(0, 0, 1000, 960), Size(320, 480)},
        {"fixed height widens the design", Size(1000, 960), ResolutionPolicy::FIXED_HEIGHT,
         Rect(0, 0, 1000, 960), Size(500, 480)},
    };
    for (const Case& c : cases) {
        DrawingView* view = DrawingView::create("v", Rect(Vec2::ZERO, c.frame));
        view->setDesignResolutionSize(320, 480, c.policy);
        EXPECT_EQ(view->getViewPortRect(), c.viewPort) << c.name;
        EXPECT_EQ(view->getVisibleSize(), c.visible) << c.name;
    }
}

// ---- screen capture ------------------------------------------------------------------------

uint32_t readBigEndian(const std::vector<uint8_t>& bytes, std::size_t at) {
    // The bytes are widened to unsigned before shifting, because a byte of 0x80 or more shifted by
    // 24 would overflow a signed int. The caller must make sure that four bytes exist from this
    // position.
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

TEST(PngEncoderTest, ChecksumsMatchTheirReferenceValues) {
    const char* text = "123456789";
    EXPECT_EQ(PngEncoder::crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
    const char* wiki = "Wikipedia";
    EXPECT_EQ(PngEncoder::adler32(reinterpret_cast<const uint8_t*>(wiki), 9), 0x11E60398u);
    // The checksum of no data is 1: its low half starts at 1 and its high half at 0. A null
    // pointer is acceptable here because the length is zero.
    EXPECT_EQ(PngEncoder::adler32(nullptr, 0), 1u);
}

TEST(PngEncoderTest, ThePictureReadsBackAsItWasGiven) {
    // Noise, a gradient and a flat run, rows of a larger stride than the picture, so that every
    // filter and match length and the stride are exercised.
    const uint32_t width = 200, height = 100;
    // Each row is 800 bytes of picture followed by 12 bytes of padding, 812 in all.
    const std::size_t stride = width * 4 + 12;
    // The padding keeps the value 0xEE. An encoder that ignored the stride would take it in as
    // picture data and shift the rows after it, which the comparison at the end would catch.
    std::vector<uint8_t> pixels(stride * height, 0xEE);
    for (uint32_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width * 4; ++x) {
            const std::size_t i = y * stride + x;
            // Rows 0 to 29 are scrambled bytes that compress poorly, rows 30 to 59 rise by one per
            // byte and wrap at 256, and the rest are constant. The multiplication binds tighter
            // than the shift, and the cast keeps the low eight bits.
            pixels[i] = y < 30   ? static_cast<uint8_t>(i * 2654435761u >> 13)
                        : y < 60 ? static_cast<uint8_t>(x + y)
                                 : 7;
        }
    }
    const std::vector<uint8_t> png = PngEncoder::encodeRGBA(width, height, pixels.data(), stride);
    // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk, so a real picture must be
    // longer and the header reads below stay in range.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    // IHDR data starts after the signature (8), the chunk length (4) and the chunk type (4), so
    // the width is at 16 and the height at 20.
    EXPECT_EQ(readBigEndian(png, 16), width);
    EXPECT_EQ(readBigEndian(png, 20), height);
    EXPECT_LT(png.size(), pixels.size()) << "compressed";

    // Every chunk's CRC holds, and the picture ends with IEND.
    std::size_t at = 8;
    std::string lastType;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The smallest one
    // therefore takes 12 bytes.
    while (at + 12 <= png.size()) {
        const uint32_t length = readBigEndian(png, at);
        lastType.assign(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers the type and the data but not the length field, so it starts 4 bytes in
        // and spans the data length plus 4.
        EXPECT_EQ(PngEncoder::crc32(png.data() + at + 4, length + 4), readBigEndian(png, at + 8 + length))
            << lastType;
        at += 12 + length;
    }
    EXPECT_EQ(lastType, "IEND");
    // The walk has to land exactly on the end: no stray bytes after IEND and no chunk running past
    // it.
    EXPECT_EQ(at, png.size());

    // Another reader sees every pixel as given.
    SDL_Surface* read = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(read, nullptr) << IMG_GetError();
    // The loader chooses its own pixel format. Converting to RGBA32 gives bytes in R, G, B, A
    // order on any platform, so they can be compared directly with the input.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->w, static_cast<int>(width));
    ASSERT_EQ(rgba->h, static_cast<int>(height));
    for (uint32_t y = 0; y < height; ++y) {
        // Compared row by row because the surface pitch and the 812-byte source stride may differ,
        // and padding isn't part of the picture.
        EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                              &pixels[y * stride], width * 4),
                  0)
            << "row " << y;
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(read);
}

TEST(PngEncoderTest, RefusesSizesItCannotEncode) {
    // 2 x 2 pixels of 4 bytes need exactly 16. The cases below go just under that: 15 bytes in
    // all, or a stride of 7 where a row takes 8.
    const std::vector<uint8_t> four(16);
    EXPECT_TRUE(PngEncoder::encodeRGBA(0, 10, {}).empty());
    EXPECT_TRUE(PngEncoder::encodeRGBA(2, 2, std::vector<uint8_t>(15)).empty());
    EXPECT_TRUE(PngEncoder::encodeRGBA(2, 2, four.data(), 7).empty()) << "stride shorter than a row";
    EXPECT_TRUE(PngEncoder::encodeRGBA(2, 2, nullptr, 8).empty());
    EXPECT_TRUE(PngEncoder::encodeRGBA(PngEncoder::MAX_SIDE + 1, 1, four.data(), 0).empty());
    // The same 16 bytes with a matching size are accepted, so the refusals above come from the
    // arguments that were changed.
    EXPECT_FALSE(PngEncoder::encodeRGBA(2, 2, four).empty());
}

TEST_F(DirectorTest, CaptureWritesAPngOfTheWindowAndCallsBackAfterTheFrame) {
    director()->runWithScene(Scene::create());
    app.step();
    std::vector<std::pair<bool, std::string>> results;
    director()->captureScreen([&](bool ok, const std::string& path) { results.emplace_back(ok, path); },
                              "screenshot.png");
    // The request alone delivers nothing; the result arrives with the next frame.
    EXPECT_TRUE(results.empty());
    app.step();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].first);
    // A bare file name is placed in the writable folder, and the call-back receives the full path.
    EXPECT_EQ(results[0].second, app.writablePath() + "screenshot.png");
    const std::vector<uint8_t> png = FileUtils::getInstance()->getDataFromFile(results[0].second);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(readBigEndian(png, 16), 320u);
    EXPECT_EQ(readBigEndian(png, 20), 480u);

    results.clear();
    // A folder that doesn't exist and an empty name both have to report failure through the
    // call-back. A caller waiting for an answer always gets one in these cases.
    director()->captureScreen([&](bool ok, const std::string& path) { results.emplace_back(ok, path); },
                              app.writablePath() + "missing-folder/deeper/shot.png");
    director()->captureScreen([&](bool ok, const std::string& path) { results.emplace_back(ok, path); }, "");
    app.step();
    app.step();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].first);
    EXPECT_FALSE(results[1].first);
    EXPECT_TRUE(app.logged("captureScreen"));
}

TEST_F(DirectorTest, TheCaptureBackendCanBeReplaced) {
    struct FakeCapture : CaptureBackend {
        bool capture(const Size& size, const std::string& path) override {
            // Records the path and the width, which shows that the backend is given the absolute
            // path unchanged and the window size of 320.
            seen = path + " " + std::to_string(static_cast<int>(size.width));
            return true;
        }
        std::string seen;
    };
    auto fake = std::make_shared<FakeCapture>();
    director()->setCaptureBackend(fake);
    bool called = false;
    // The flag takes the value of ok, so it becomes true only if the backend's own result is
    // passed on.
    director()->captureScreen([&](bool ok, const std::string&) { called = ok; }, "/abs/shot.png");
    app.step();
    EXPECT_TRUE(called);
    EXPECT_EQ(fake->seen, "/abs/shot.png 320");
}

// ---- the application delegate ----------------------------------------------------------------

class RecordingApplication : public Application {
public:
    // Queues a first scene, as a game would at launch, so that the harness has something to run.
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

TEST_F(DirectorTest, TheHarnessLaunchesTheDelegate) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        // Constructing the object makes it the current application, and leaving this block
        // withdraws it again. The inner scope lets the last check run after the destructor.
        RecordingApplication application;
        EXPECT_EQ(Application::getInstance(), &application);
        EXPECT_TRUE(app.launch(application));
        // Running a scene normally takes a frame, and none is stepped here, so the launch itself
        // must have brought the scene on.
        EXPECT_NE(director()->getRunningScene(), nullptr);
        Application::getInstance()->applicationDidEnterBackground();
        Application::getInstance()->applicationWillEnterForeground();
        EXPECT_EQ(application.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
