#include "ClearScene.h"
#include "Common.h"
#include "ContentsAlert.h"
#include "CustomAlert.h"
#include "DataManager.h"
#include "GameScene.h"
#include "ReviewLayer.h"
#include "TitleScene.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

// The game's own store page, expected both from the dialog's Review button and from OK in the
// request for a store review.
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.mirrowvale.escape";

class ClearTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameAtlas0.plist",
                                                                         "gameAtlas0.png");
        // The device is shared by the process, so links opened by an earlier test would otherwise
        // be counted here.
        engine::Device::getInstance()->clearOpenedURLs();
    }
    // Drops the sounds and Java calls made while the scene opens, so a test sees just what it
    // triggers afterwards.
    ClearScene* showClear() {
        app().runScene(ClearScene::createScene());
        effectsPlayed();
        javaCalls({});
        return running<ClearScene>();
    }
    // Gives null when NEXT! did not lead straight to the dialog, for example when the offer alert
    // came first; callers check for that.
    ReviewLayer* tapNext(ClearScene* clear) {
        tapNode(findButton(clear, "NEXT!"));
        return findIn<ReviewLayer>(clear);
    }
    static std::vector<std::string> opened() { return engine::Device::getInstance()->getOpenedURLs(); }
};

TEST(ClearRecordText, TheRecordLineShowsHoursMinutesSecondsAndTheHintCount) {
    struct Case {
        int seconds;
        int hints;
        const char* expected;
    };
    // 3725 s is 1 x 3600 + 2 x 60 + 5, hence 01:02:05. Hours are padded to two digits but not
    // capped or wrapped: 360000 s is 100 full hours.
    const Case cases[] = {{3725, 2, "Time 01:02:05\nHint     2"},
                          {0, 0, "Time 00:00:00\nHint     0"},
                          {360000, 11, "Time 100:00:00\nHint     11"}};
    for (const Case& c : cases)
        EXPECT_EQ(ClearScene::recordText(c.seconds, c.hints), c.expected) << c.seconds;
}

TEST_F(ClearTest, TheSceneStopsThePlayTimeAndShowsTheRecordUnderTheRoomPicture) {
    int64_t now = 2'000'000;
    // The clock reads now by reference, so adding 3725 below moves the game's time on without any
    // waiting.
    engine::Clock::setOverride([&now] { return now; });
    DataManager* data = DataManager::sharedManager();
    data->record(RecordTypeStart);
    data->record(RecordTypeHint);
    now += 3725;
    ClearScene* clear = showClear();
    ASSERT_NE(clear, nullptr);
    // Opening the scene writes recorddate back to 0, which is how the play time counts as stopped.
    EXPECT_EQ(readSaveFile("recordData.plist")["recorddate"].asInt64(), 0);
    engine::Label* record = findLabel(clear, "Time 01:02:05\nHint     1");
    ASSERT_NE(record, nullptr);
    // The record is a child of the picture, so its position is in the picture's own unscaled
    // coordinates, where a negative y lies below the picture.
    auto* picture = static_cast<engine::Sprite*>(record->getParent());
    // The picture is 400 units high and is scaled to 0.4 of the screen height: 256 / 400 gives
    // 0.64.
    EXPECT_FLOAT_EQ(picture->getScale(), 0.4f * 640 / 400);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 0.65f * 640);
    EXPECT_FLOAT_EQ(record->getPositionY(), -0.75f * record->getContentSize().height);
    engine::Label* congratulations = findLabel(picture, "Congratulations!");
    ASSERT_NE(congratulations, nullptr);
    // Half its own height above the picture's top edge at 400, so the line rests directly on that
    // edge.
    EXPECT_FLOAT_EQ(congratulations->getPositionY(), 400 + congratulations->getContentSize().height / 2);

    int confetti = 0;
    for (engine::Node* child : clear->getChildren())
        confetti += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
    EXPECT_EQ(confetti, 6);
    // showClear has already emptied effectsPlayed, so the clap is looked up in the audio backend's
    // list, which still holds it.
    EXPECT_EQ(app().audio().playedEffects().back(), "clap.mp3");
}

// Six systems fall from just above the top edge over the whole width, one per colour in order;
// what the code does not set stays as the particle file has it.
TEST_F(ClearTest, TheConfettiAreSetUpFromTheFileWithTheirSizeSpeedPlaceAndColour) {
    const float W = 360;
    const float H = 640;
    ClearScene* clear = showClear();
    ASSERT_NE(clear, nullptr);
    std::vector<engine::ParticleSystem*> confetti;
    for (engine::Node* child : clear->getChildren()) {
        if (auto* system = dynamic_cast<engine::ParticleSystem*>(child))
            confetti.push_back(system);
    }
    ASSERT_EQ(confetti.size(), 6u);
    engine::ParticleSystem* file = engine::ParticleSystem::create("particle_texture.plist");
    ASSERT_NE(file, nullptr);
    const char* colours[] = {"3681a8", "dd7672", "1da481", "6db134", "f0a85c", "d3146c"};
    for (std::size_t i = 0; i < confetti.size(); ++i) {
        engine::ParticleSystem* system = confetti[i];
        SCOPED_TRACE(colours[i]);
        EXPECT_TRUE(system->isAutoRemoveOnFinish());
        EXPECT_FLOAT_EQ(system->getStartSize(), 0.035f * W);
        EXPECT_FLOAT_EQ(system->getStartSizeVar(), 0.005f * W);
        EXPECT_FLOAT_EQ(system->getEndSize(), 0.035f * W);
        EXPECT_FLOAT_EQ(system->getSpeed(), 0.2f * H);
        EXPECT_FLOAT_EQ(system->getPositionX(), W / 2);
        EXPECT_FLOAT_EQ(system->getPositionY(), H + 0.035f * W);
        EXPECT_FLOAT_EQ(system->getPosVar().x, 0.8f * W);
        EXPECT_FLOAT_EQ(system->getPosVar().y, 0);
        const engine::Color3B colour = Common::getColorFromHex(colours[i]);
        for (const engine::Color4F& set : {system->getStartColor(), system->getEndColor()}) {
            EXPECT_EQ(engine::Color3B(set), colour);
            EXPECT_FLOAT_EQ(set.a, 1);
        }
        EXPECT_FLOAT_EQ(system->getLife(), file->getLife());
        EXPECT_FLOAT_EQ(system->getAngle(), file->getAngle());
        EXPECT_FLOAT_EQ(system->getGravity().y, file->getGravity().y);
        EXPECT_FLOAT_EQ(system->getEmissionRate(), file->getEmissionRate());
    }
}

TEST_F(ClearTest, TheShareTextCarriesBothStoreLinksAndThreeTags) {
    struct Case {
        const char* language;
        const char* expected;
    };
    const Case cases[] = {
        {"en-US",
         "Christmas Escape！\niOS:https://itunes.apple.com/app/id1234567890\nand:"
         "https://play.google.com/store/apps/details?id=com.mirrowvale.escape\n\n#Escape ##escape #VOSTREL"},
        {"ja-JP",
         "「Christmas Escape」からの脱出成功！\niOS:https://itunes.apple.com/app/id1234567890\nand:"
         "https://play.google.com/store/apps/details?id=com.mirrowvale.escape\n\n#脱出ゲーム ##脱出 "
         "#Vostrelのアプリ"},
    };
    // shareText needs no scene; it follows the language that is set when it is called.
    for (const Case& c : cases) {
        setLanguage(c.language);
        EXPECT_EQ(ClearScene::shareText(), c.expected) << c.language;
    }
}

TEST_F(ClearTest, EachShareButtonStartsItsShareAndThenSendsItsEvent) {
    ClearScene* clear = showClear();
    const std::vector<engine::MenuItem*> buttons = {
        findItem<engine::MenuItem>(clear, ClearScene::ShareTwitter),
        findItem<engine::MenuItem>(clear, ClearScene::ShareFacebook),
        findItem<engine::MenuItem>(clear, ClearScene::ShareLine)};
    for (engine::MenuItem* button : buttons)
        ASSERT_NE(button, nullptr);
    // Two share pictures on either side of LINE, 0.08 H high, above the banner.
    EXPECT_NEAR(testing_support::HeadlessApp::worldRect(buttons[0]).size.height, 0.08f * 640, 0.01f);
    // 0.08 x 640 is 51.2, so the centre lies at 101.2 and the lower edge at 75.6, clear of the
    // lowest 50 points.
    EXPECT_NEAR(testing_support::HeadlessApp::worldCenter(buttons[1]).y, 50 + 0.08f * 640, 0.01f);

    tapNode(buttons[2]);
    EXPECT_EQ(javaCalls({"analyticsWithName"}), (std::vector<std::string>{"analyticsWithName|Share_line"}));
    ASSERT_EQ(opened().size(), 1u);
    // rfind with position 0 can match at the start alone, so this is a prefix test. The spaces of
    // the text must arrive percent-encoded in the link.
    EXPECT_EQ(opened()[0].rfind("line://msg/text/Christmas%20Escape", 0), 0u) << opened()[0];
    EXPECT_TRUE(effectsPlayed().empty());

    tapNode(buttons[0]);
    app().advance(0.1f);
    const std::vector<std::string> calls = javaCalls({"share", "analyticsWithName"});
    ASSERT_EQ(calls.size(), 2u);
    // The list is in the order of the calls, not of the names asked for: the event is recorded
    // before the share.
    EXPECT_EQ(calls[0], "analyticsWithName|Share_twitter");
    EXPECT_EQ(calls[1].rfind("share|com.twitter.android|Christmas Escape", 0), 0u) << calls[1];
}

TEST_F(ClearTest, AfterTheMainGameNextOpensTheDialogWhichReleasesTheMinigame) {
    DataManager* data = DataManager::sharedManager();
    data->addNewItem(2);
    ClearScene* clear = showClear();
    ReviewLayer* review = tapNext(clear);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getClearType(), ClearTypeMainGame);
    // As the last child the dialog lies above the rest of the scene.
    EXPECT_EQ(clear->getChildren().back(), review);
    EXPECT_EQ(readSaveFile("flagData.plist")["100"].asInt(), 1);
    // The items are gone from memory while the item file stays on disk; PLAY GAME later reads them
    // back from there.
    EXPECT_TRUE(data->getItems().empty());
    EXPECT_TRUE(saveFileExists("itemData.plist"));
    EXPECT_EQ(javaCalls({"analyticsWithName"}),
              (std::vector<std::string>{"analyticsWithName|AfterGame_christmas"}));
    EXPECT_NE(findLabel(review, "New game!"), nullptr);
    EXPECT_NE(findLabel(review, "The minigame is open"), nullptr);

    // The dialog takes every touch: NEXT! below it no longer answers.
    tapNode(findButton(clear, "NEXT!"));
    EXPECT_EQ(app().logs().count("AfterGame_christmas"), 0);
    int dialogs = 0;
    for (engine::Node* child : clear->getChildren())
        dialogs += dynamic_cast<ReviewLayer*>(child) != nullptr;
    EXPECT_EQ(dialogs, 1);

    tapNode(findButton(review, "Review"));
    // Unlike PLAY GAME, this button stays active: two taps open the page twice and send two
    // events.
    tapNode(findButton(review, "Review"));
    EXPECT_EQ(opened(), (std::vector<std::string>{kStorePage, kStorePage}));
    EXPECT_EQ(javaCalls({"analyticsWithName"}),
              (std::vector<std::string>{"analyticsWithName|AfterGame_Review_christmas",
                                        "analyticsWithName|AfterGame_Review_christmas"}));
}

// What the clear scene adds over itself once a star rating closes: after-game dialogs and requests
// for a store review (alerts that are not one of the dialogs).
struct StarAnswers {
    int dialogs = 0;
    int requests = 0;
};

// Calls the scene's handler directly, then counts the direct children of the scene. The result is
// therefore the running total for that scene, not what these closings added, and with 0 closings
// it is a plain count.
StarAnswers answersOfClosedStarRatings(ClearScene* clear, int closings) {
    for (int i = 0; i < closings; ++i)
        clear->didClosedStarsReviewLayer();
    StarAnswers answers;
    for (engine::Node* child : clear->getChildren()) {
        answers.dialogs += dynamic_cast<ReviewLayer*>(child) != nullptr;
        answers.requests += dynamic_cast<CustomAlert*>(child) != nullptr;
    }
    return answers;
}

TEST_F(ClearTest, AClosedStarRatingLeadsToTheDialogAndEveryFourthHighOneAsksForAStoreReview) {
    // The setting is kept outside DataManager, so it is put back to "not yet sent to the store" by
    // hand.
    engine::UserDefault::getInstance()->setBoolForKey("Review", false);
    DataManager* data = DataManager::sharedManager();
    data->recordTitleData("recordreview", engine::Value(3));
    StarAnswers low = answersOfClosedStarRatings(showClear(), 4);
    EXPECT_EQ(low.dialogs, 4) << "a rating below four always goes on to the dialog";
    EXPECT_EQ(low.requests, 0);

    // The count of closed ratings is the process's, so four closings hold exactly one fourth.
    data->recordTitleData("recordreview", engine::Value(5));
    ClearScene* clear = showClear();
    StarAnswers high;
    // Stops at the closing that brings the request, wherever the counter stood. If that is the
    // third one, high ends with 2 dialogs and 1 request.
    for (int closings = 0; closings < 4 && high.requests == 0; ++closings)
        high = answersOfClosedStarRatings(clear, 1);
    ASSERT_EQ(high.requests, 1) << "one of four closings asks for a store review";
    CustomAlert* request = findIn<CustomAlert>(clear);
    ASSERT_NE(request, nullptr);
    EXPECT_NE(findLabel(request, "Please"), nullptr);
    tapNode(findButton(request, "OK"));
    app().advance(1.0f);
    EXPECT_EQ(opened(), (std::vector<std::string>{kStorePage}));
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("Review"));
    // Zero closings just recount the scene: the one extra dialog must come from the OK tap.
    EXPECT_EQ(answersOfClosedStarRatings(clear, 0).dialogs, high.dialogs + 1) << "OK goes on to the dialog";
    EXPECT_EQ(findIn<CustomAlert>(clear), nullptr);

    // Once the player has been sent to the store, a fourth closing asks nothing more.
    StarAnswers after = answersOfClosedStarRatings(showClear(), 4);
    // Three closings open the dialog. The fourth one in the count neither asks nor opens a dialog,
    // which leaves 3 and 0.
    EXPECT_EQ(after.dialogs, 3);
    EXPECT_EQ(after.requests, 0);
}

TEST_F(ClearTest, PlayGameReloadsTheSavedStateAndStartsTheMinigameThroughWhiteOnce) {
    DataManager* data = DataManager::sharedManager();
    data->addNewItem(2);
    ClearScene* clear = showClear();
    ReviewLayer* review = tapNext(clear);
    javaCalls({});
    engine::MenuItem* play = findButton(review, "PLAY GAME");
    tapNode(play);
    // The second tap must do nothing, or the event would be sent twice and the game started again.
    tapNode(play);
    // The saved item, then the minigame's own item that the new item bar gives.
    EXPECT_EQ(data->getItems(), (std::vector<int>{2, 1}));
    EXPECT_TRUE(data->isPlayingMinigame());
    EXPECT_EQ(javaCalls({"analyticsWithName"}),
              (std::vector<std::string>{"analyticsWithName|AfterGame_StartMinigame_christmas"}));
    // At 0.9 s the game is not running yet; it has to be by 1.1 s.
    app().advance(0.9f);
    EXPECT_EQ(running<GameScene>(), nullptr);
    EXPECT_TRUE(advanceUntilRunning<GameScene>(0.2f));
    EXPECT_EQ(app().logs().count("通知が登録されておるぞよい"), 1);
}

TEST_F(ClearTest, AfterTheMinigameNextOffersTheCollectionAppFirst) {
    struct Case {
        const char* name;
        const char* button;
        float dialogAfter;
        bool opensLink;
    };
    // After NO the dialog is there as soon as the alert has gone. After YES the link is opened and
    // the dialog follows half a second later.
    const Case cases[] = {{"NO", "NO", 0, false}, {"YES", "YES", 0.5f, true}};
    for (const Case& c : cases) {
        DataManager::sharedManager()->setEnableFlag(100);
        // Both cases share one device, so the list is emptied for the count at the end of the
        // pass.
        engine::Device::getInstance()->clearOpenedURLs();
        ClearScene* clear = showClear();
        tapNode(findButton(clear, "NEXT!"));
        auto* offer = findIn<ContentsAlert>(clear);
        ASSERT_NE(offer, nullptr) << c.name;
        EXPECT_NE(findLabel(offer, "\"Keyhaven\""), nullptr) << c.name;
        EXPECT_EQ(findIn<ReviewLayer>(clear), nullptr) << c.name;
        app().advance(0.5f);
        tapNode(findButton(offer, c.button));
        // The alert's own close takes its time before its answer.
        EXPECT_TRUE(app().advanceUntil([&] { return findIn<ContentsAlert>(clear) == nullptr; }, 1.0f))
            << c.name;
        if (c.dialogAfter > 0) {
            EXPECT_EQ(findIn<ReviewLayer>(clear), nullptr) << c.name;
            app().advance(c.dialogAfter);
        }
        ReviewLayer* review = findIn<ReviewLayer>(clear);
        ASSERT_NE(review, nullptr) << c.name;
        EXPECT_EQ(review->getClearType(), ClearTypeMinigame) << c.name;
        EXPECT_EQ(opened().size(), c.opensLink ? 1u : 0u) << c.name;
        if (c.opensLink) {
            EXPECT_EQ(opened()[0], "https://play.google.com/store/apps/developer?id=Vostrel") << c.name;
            // Accepted: the share buttons and NEXT! are off for good.
            javaCalls({});
            // The dialog takes every touch, so it has to go first; otherwise the silent share
            // button would prove nothing.
            review->removeFromParent();
            tapNode(findItem<engine::MenuItem>(clear, ClearScene::ShareLine));
            EXPECT_TRUE(javaCalls({"analyticsWithName"}).empty()) << c.name;
        }
    }
}

TEST_F(ClearTest, AfterTheMinigameTheDialogLeadsHomeAndToTheMakersPages) {
    struct Case {
        const char* language;
        bool stickerRow;
    };
    const Case cases[] = {{"en-US", false}, {"ja-JP", true}};
    for (const Case& c : cases) {
        setLanguage(c.language);
        // Needed after each change of language, since the tables loaded earlier hold the texts of
        // the previous one.
        DataManager::sharedManager()->reloadAppTablesForTesting();
        DataManager::sharedManager()->setEnableFlag(100);
        app().runScene(ClearScene::createScene());
        // Made directly, without NEXT! and the offer alert; the clear type still comes out right
        // because it follows flag 100.
        auto* review = ReviewLayer::create();
        running<ClearScene>()->addChild(review);
        EXPECT_EQ(review->getClearType(), ClearTypeMinigame) << c.language;
        EXPECT_EQ(findButton(review, "LINEスタンプ発売中!") != nullptr, c.stickerRow) << c.language;
    }
    // The loop ends in Japanese, and the buttons below are looked up by their English labels.
    setLanguage("en-US");
    DataManager::sharedManager()->reloadAppTablesForTesting();
    DataManager::sharedManager()->setEnableFlag(100);
    ClearScene* clear = showClear();
    auto* review = ReviewLayer::create();
    clear->addChild(review);
    javaCalls({});

    tapNode(findButton(review, "New games"));
    EXPECT_EQ(javaCalls({"openUrl", "analyticsWithName"}),
              (std::vector<std::string>{"openUrl|https://vostrel.com/escape-en",
                                        "analyticsWithName|AfterMiniGame_CheckNew_christmas"}));
    tapNode(findButton(review, "???"));
    const std::vector<std::string> alert = javaCalls({"showAlert", "analyticsWithName"});
    ASSERT_EQ(alert.size(), 2u);
    EXPECT_EQ(alert[0], "analyticsWithName|AfterMiniGame_SelfAd_christmas");
    // The first field is the alert's tag, 1, which comes back in alertDismissed with the index of
    // the button.
    EXPECT_EQ(alert[1], "showAlert|1||Try Quillmarsh?|Yes|No|null");

    struct Answer {
        int tag;
        int button;
        bool opens;
    };
    // A link is opened for tag 1 with button 0, which is Yes. No has index 1, and an answer with
    // tag 2 belongs to another alert, so both open nothing.
    const Answer answers[] = {{1, 1, false}, {2, 0, false}, {1, 0, true}};
    for (const Answer& a : answers) {
        review->alertDismissed(a.tag, a.button);
        EXPECT_EQ(javaCalls({"openUrl"}).size(), a.opens ? 1u : 0u) << a.tag << "/" << a.button;
    }

    engine::MenuItem* home = findButton(review, "Back to title");
    tapNode(home);
    // A second tap during the change of scene must not send the event again.
    tapNode(home);
    EXPECT_EQ(javaCalls({"analyticsWithName"}),
              (std::vector<std::string>{"analyticsWithName|AfterMiniGame_BackToTitle_christmas"}));
    EXPECT_TRUE(advanceUntilRunning<TitleScene>(0.6f));
    EXPECT_TRUE(saveFileExists("flagData.plist"));
}

// Buttons of 0.3 W x 0.1 W, two to a row 50 points apart, above the banner of 50: after the main
// game one row two button heights up; after the minigame the first row one button height up and
// the second 1.25 button heights above it, and on a Japanese device the sticker row above both.
TEST_F(ClearTest, TheDialogsRowsStandWhereTheirButtonHeightsPutThem) {
    const float W = 360;
    const float b = 0.1f * W;
    const float left = W / 2 - 25 - 0.15f * W;
    const float right = W / 2 + 25 + 0.15f * W;
    struct Button {
        const char* text;
        float x;
        float y;
    };
    struct Case {
        const char* name;
        bool minigame;
        const char* language;
        std::vector<Button> buttons;
    };
    const Case cases[] = {
        {"after the main game",
         false,
         "en-US",
         {{"Review", left, 50 + 2 * b}, {"PLAY GAME", right, 50 + 2 * b}}},
        {"after the minigame",
         true,
         "en-US",
         {{"Review", left, 50 + b},
          {"Back to title", right, 50 + b},
          {"New games", left, 50 + b + 1.25f * b},
          {"???", right, 50 + b + 1.25f * b}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        DataManager::sharedManager()->reloadAppTablesForTesting();
        DataManager::sharedManager()->resetAllData(false);
        if (c.minigame)
            DataManager::sharedManager()->setEnableFlag(100);
        ClearScene* clear = showClear();
        auto* review = ReviewLayer::create();
        clear->addChild(review);
        for (const Button& button : c.buttons) {
            engine::MenuItem* item = findButton(review, button.text);
            ASSERT_NE(item, nullptr) << button.text;
            const engine::Vec2 centre = testing_support::HeadlessApp::worldCenter(item);
            EXPECT_NEAR(centre.x, button.x, 0.01f) << button.text;
            EXPECT_NEAR(centre.y, button.y, 0.01f) << button.text;
            const engine::Rect rect = testing_support::HeadlessApp::worldRect(item);
            EXPECT_NEAR(rect.size.width, 0.3f * W, 0.01f) << button.text;
            EXPECT_NEAR(rect.size.height, b, 0.01f) << button.text;
        }
    }

    setLanguage("ja-JP");
    DataManager::sharedManager()->reloadAppTablesForTesting();
    DataManager::sharedManager()->setEnableFlag(100);
    ClearScene* clear = showClear();
    auto* review = ReviewLayer::create();
    clear->addChild(review);
    engine::MenuItem* stickers = findButton(review, "LINEスタンプ発売中!");
    ASSERT_NE(stickers, nullptr);
    const engine::Rect sticker = testing_support::HeadlessApp::worldRect(stickers);
    EXPECT_NEAR(sticker.size.width, 0.6f * W, 0.01f);
    EXPECT_GE(sticker.getMinY(), 50 + b + 1.25f * b + b / 2) << "it covers no button of row 2";
}

TEST_F(ClearTest, ATitleWithoutAMinigameReleasesNoFlagAndLeadsHome) {
    // An empty table stands for a title that has no minigame.
    writeOverride("sources/minigame.plist", engine::Value(engine::ValueMap{}));
    DataManager::sharedManager()->resetAllData(false);
    ClearScene* clear = showClear();
    ReviewLayer* review = tapNext(clear);
    ASSERT_NE(review, nullptr);
    // With no minigame to release, the first clear already counts as the last one: NEXT! gives the
    // closing dialog, without PLAY GAME, although flag 100 was never set.
    EXPECT_EQ(review->getClearType(), ClearTypeMinigame);
    // A released minigame would have left its flag in this file, so the file must not exist at
    // all.
    EXPECT_FALSE(saveFileExists("flagData.plist"));
    EXPECT_EQ(findButton(review, "PLAY GAME"), nullptr);
    EXPECT_NE(findButton(review, "Back to title"), nullptr);
}

}  // namespace
}  // namespace screens_test
