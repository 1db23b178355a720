/*
 * Opens the settings dialog over the fixture's empty scene and drives it with simulated taps,
 * checking its layout, the sound toggle and the deletion of downloaded titles. Each test gets the
 * dialog from open(), which lets it settle and drops the sounds made so far, so later sound checks
 * cover just the test's own taps. The mute flags live in the shared SettingDataManager and have to
 * be set before the dialog is opened, because the toggle takes its first state from them. Deletion
 * is checked against a real directory on disk and goes through two alerts: a confirmation, then a
 * notice.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ConfirmAlertLayer.h"
#include "EscapeDataManager.h"
#include "MenuItemScale.h"
#include "SettingDataManager.h"
#include "SettingLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"
#include "tests/periphery/PeripheryFixture.h"

namespace fs = std::filesystem;

namespace periphery_test {
namespace {

using testing_support::HeadlessApp;

class SettingLayerTest : public PeripheryTest {
protected:
    SettingLayer* open() {
        SettingLayer* layer = SettingLayer::create();
        EXPECT_NE(layer, nullptr);
        // The scene takes the layer as a child and keeps it alive, so the raw pointer stays good
        // until the layer is removed.
        scene()->addChild(layer);
        app().advance(0.5f);
        effectsPlayed();
        return layer;
    }
    // The confirmation the delete button opened over the dialog, null when none.
    static CustomAlert* confirmation(SettingLayer* layer) {
        for (engine::Node* child : layer->getChildren()) {
            // ConfirmAlertLayer is itself a CustomAlert, so it is excluded by a second cast.
            // Without that, the notice shown after a deletion would pass for the confirmation.
            if (auto* alert = dynamic_cast<CustomAlert*>(child);
                alert && !dynamic_cast<ConfirmAlertLayer*>(alert))
                return alert;
        }
        return nullptr;
    }
    // The directory of the first title in the catalogue, index 0, serves as the sample of
    // downloaded data.
    static std::string resourceDir() { return EscapeDataManager::getInstance()->getTitleResourceDir(0); }
};

TEST_F(SettingLayerTest, TheDialogHasItsTitleTwoIconButtonsAndTheirCaptions) {
    SettingLayer* layer = open();
    engine::Label* title = findLabel(layer, "SETTING");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getTextColor(), engine::Color4B(0x59, 0x57, 0x57, 255));
    auto* panel = static_cast<engine::Sprite*>(title->getParent());
    const engine::Size Wp = panel->getContentSize();

    MenuItemScale* trash = layer->getDeleteButton();
    engine::MenuItemToggle* toggle = layer->getSoundToggle();
    ASSERT_NE(trash, nullptr);
    ASSERT_NE(toggle, nullptr);
    // Both buttons sit a fifth of the panel's width from its middle, one on each side and at the
    // same height.
    EXPECT_FLOAT_EQ(trash->getPositionX(), Wp.width / 2 - Wp.width / 5);
    EXPECT_FLOAT_EQ(toggle->getPositionX(), Wp.width / 2 + Wp.width / 5);
    EXPECT_FLOAT_EQ(trash->getPositionY(), toggle->getPositionY());
    // The 360 × 640 window: a panel 192 high, a title 30.72 high and a margin of 25.6.
    const float h = (192 - 30.72f - 2 * 25.6f) * 0.65f;
    EXPECT_FLOAT_EQ(Wp.height, 192);
    // The height left between title and margins is 192 − 30.72 − 51.2 = 110.08, and 65 % of it
    // gives buttons 71.552 high. The bounding box is measured because it includes the scale.
    EXPECT_FLOAT_EQ(trash->getBoundingBox().size.height, h);
    EXPECT_FLOAT_EQ(toggle->getSelectedItem()->getBoundingBox().size.height, h);

    struct Caption {
        const char* text;
        float x;
    };
    for (const Caption& c :
         {Caption{"データ削除", trash->getPositionX()}, Caption{"サウンド", toggle->getPositionX()}}) {
        engine::Label* caption = findLabel(panel, c.text);
        ASSERT_NE(caption, nullptr) << c.text;
        EXPECT_EQ(caption->getParent(), panel) << c.text;
        EXPECT_FLOAT_EQ(caption->getFontSize(), h / 5) << c.text;
        const engine::Rect box = caption->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMidX(), c.x) << c.text;
        // The caption hangs below its button: its top lies 1.1 half-heights, about 39.35, under
        // the button's centre. The small tolerance allows for float rounding in the box.
        EXPECT_NEAR(box.getMaxY(), trash->getPositionY() - h / 2 * 1.1f, 0.01f) << c.text;
        EXPECT_EQ(caption->getTextColor(), engine::Color4B(0x59, 0x57, 0x57, 255)) << c.text;
    }
    // The alert has no buttons of its own.
    EXPECT_EQ(findButton(layer, "OK"), nullptr);
    EXPECT_EQ(findButton(layer, "CLOSE"), nullptr);
}

TEST_F(SettingLayerTest, TheSoundToggleMutesAndUnmutesMusicAndEffectsTogether) {
    struct Case {
        const char* name;
        bool stopped;
        unsigned int shownState;
        std::vector<std::string> clicks;  // the click sounds before its own setting
    };
    const Case cases[] = {
        {"muted: opens off, a tap unmutes both", true, 1, {}},
        {"sounding: opens on, a tap mutes both", false, 0, {"click.mp3"}},
    };
    for (const Case& c : cases) {
        // Both flags get the same value before the dialog is built, since one toggle stands for
        // the two of them. Index 0 means sounding and index 1 muted.
        SettingDataManager::sharedManager()->setStopSe(c.stopped);
        SettingDataManager::sharedManager()->setStopBgm(c.stopped);
        SettingLayer* layer = open();
        engine::MenuItemToggle* toggle = layer->getSoundToggle();
        EXPECT_EQ(toggle->getSelectedIndex(), c.shownState) << c.name;
        tapNode(toggle);
        EXPECT_EQ(toggle->getSelectedIndex(), 1 - c.shownState) << c.name;
        EXPECT_EQ(SettingDataManager::sharedManager()->getStopSe(), !c.stopped) << c.name;
        EXPECT_EQ(SettingDataManager::sharedManager()->getStopBgm(), !c.stopped) << c.name;
        // The click is played under the setting in force before the tap. Muting is therefore still
        // heard, while unmuting is silent.
        EXPECT_EQ(effectsPlayed(), c.clicks) << c.name;
        // Removes this case's dialog, so that the next one is not opened on top of it and taps
        // reach the new toggle.
        layer->removeFromParent();
    }
}

TEST_F(SettingLayerTest, DeletingAsksFirstAndOnlyOKRemovesTheDownloadedTitles) {
    // The path is used to create and fill a directory, so the test stops here if the manager gives
    // none.
    ASSERT_FALSE(resourceDir().empty());
    fs::create_directories(resourceDir());
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // dialog is opened.
    std::ofstream(resourceDir() + "/atlas.png") << "picture";
    // Effects must be on for the click of the delete button to be recorded.
    SettingDataManager::sharedManager()->setStopSe(false);
    SettingLayer* layer = open();

    tapNode(layer->getDeleteButton());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"click.mp3"});
    CustomAlert* confirm = confirmation(layer);
    ASSERT_NE(confirm, nullptr);
    app().advance(0.5f);
    tapNode(findButton(confirm, "Cancel"));
    app().advance(1);
    // Cancel takes the confirmation away, leaves the directory alone and brings up no notice.
    EXPECT_EQ(confirmation(layer), nullptr);
    EXPECT_TRUE(fs::exists(resourceDir()));
    EXPECT_EQ(findIn<ConfirmAlertLayer>(layer), nullptr);

    tapNode(layer->getDeleteButton());
    confirm = confirmation(layer);
    ASSERT_NE(confirm, nullptr);
    app().advance(0.5f);
    tapNode(findButton(confirm, "OK"));
    app().advance(1);
    EXPECT_FALSE(fs::exists(resourceDir()));
    // Success is told by a notice with a CLOSE button alone, and the dialog stays open beneath it.
    auto* notice = findIn<ConfirmAlertLayer>(layer);
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(findButton(notice, "CLOSE"), nullptr);
    EXPECT_EQ(findButton(notice, "OK"), nullptr);
    EXPECT_EQ(layer->getParent(), scene());
}

}  // namespace
}  // namespace periphery_test
