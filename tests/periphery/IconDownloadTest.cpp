// The title cells' icons, downloaded for real from the network tests' server on 127.0.0.1: the
// stand-in Java side answers the link requests with the server's address.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EscapeCollectionCell.h"
#include "EscapeDataManager.h"
#include "JavaPackage.h"
#include "engine/base/Value.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "tests/network/NetworkFixture.h"
#include "tests/support/JavaSide.h"

namespace fs = std::filesystem;

namespace periphery_test {
namespace {

// Runs on the network fixture, not on PeripheryTest, so it builds its own catalogue, running scene
// and Java answers. The icon event is the tests' signal that a download has ended well.
class IconDownloadTest : public network_test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        ASSERT_TRUE(testing_support::resetJavaSide());
        const std::string packaged = outputDir_ + "packaged/";
        fs::create_directories(packaged + "Version");
        engine::ValueVector titles;
        // The catalogue lists three titles, each at version 1. The third, "nowhere", is the one
        // whose icon the server does not deliver.
        for (const char* key : {"christmas", "guesthouse", "nowhere"})
            titles.push_back(engine::Value(
                engine::ValueMap{{"file_name", engine::Value(key)}, {"title_version", engine::Value("1")}}));
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeToFile(
            engine::ValueMap{{"TitleInfo", engine::Value(titles)}}, packaged + "Version/version.plist"));
        // The search path has to point at the packaged folder before the reload, since the manager
        // reads its catalogue through it.
        engine::FileUtils::getInstance()->setSearchPaths({packaged});
        EscapeDataManager::getInstance()->reloadCatalogueForTesting();
        testing_support::setJavaAnswer("getURL", server().url("files") + "/");
        // cellWithIcon adds its cells to the running scene, so one must exist before a test body
        // starts.
        app_.runScene(engine::Scene::create());
        counter_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EscapeCollectionCell::kIconLoadedEvent, [this](engine::EventCustom* event) {
                // The event carries a pointer to the title's name. The string is copied into the
                // list, so nothing depends on the pointer after the callback.
                arrived_->push_back(*static_cast<const std::string*>(event->getUserData()));
            });
    }
    void TearDown() override {
        // The callback captures this fixture, so it is unregistered first, before the rest is
        // taken down.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(counter_);
        engine::Settings::getInstance()->set(JavaPackage::kSettingKey, "");
        NetworkTest::TearDown();
        // The manager is shared and outlives the fixture, so its catalogue is read again once the
        // base TearDown has run.
        EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    }

    // A cell of that name whose image holds an icon shown 100 wide (a 50-wide picture at scale 2).
    EscapeCollectionCell* cellWithIcon(const std::string& name, bool withIcon = true) {
        EscapeCollectionCell* cell = EscapeCollectionCell::create();
        auto* image = engine::Sprite::create();
        image->setTextureRect(engine::Rect(0, 0, 200, 200));
        if (withIcon) {
            auto* icon = engine::Sprite::create();
            icon->setTextureRect(engine::Rect(0, 0, 50, 50));
            icon->setScale(2);
            // The child is recognised by this name, both here through iconOf and by the cell when
            // it swaps the picture.
            icon->setName(EscapeCollectionCell::kIconChildName);
            image->addChild(icon);
        }
        cell->setNormalImage(image);
        cell->setName(name);
        engine::Director::getInstance()->getRunningScene()->addChild(cell);
        return cell;
    }
    // Gives null for a cell built without an icon, which is why the test inspects the children of
    // the bare cell directly.
    static engine::Sprite* iconOf(EscapeCollectionCell* cell) {
        return static_cast<engine::Sprite*>(
            cell->getNormalImage()->getChildByName(EscapeCollectionCell::kIconChildName));
    }

    engine::EventListenerCustom* counter_ = nullptr;
    std::shared_ptr<std::vector<std::string>> arrived_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(IconDownloadTest, ADownloadedIconReplacesThePictureOfItsOwnCellAtTheSameWidth) {
    EscapeCollectionCell* christmas = cellWithIcon("christmas");
    EscapeCollectionCell* other = cellWithIcon("nowhere");
    EscapeCollectionCell* bare = cellWithIcon("guesthouse", false);
    // One call on a single cell starts the downloads for the other titles as well: the guesthouse
    // icon is expected too, though its cell was never asked.
    christmas->loadingIconImage();
    ASSERT_TRUE(runUntil([this] { return arrived_->size() == 2; }));
    // Two arrivals are enough to go on, but the extra 0.3 seconds leave time for an unexpected
    // third to appear in the list.
    runFor(0.3);
    // The icon that failed to download announces nothing.
    std::vector<std::string> names = *arrived_;
    // Downloads may finish in either order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"christmas", "guesthouse"}));

    engine::Sprite* icon = iconOf(christmas);
    ASSERT_NE(icon->getTexture(), nullptr);
    EXPECT_EQ(icon->getTexture()->getPath(),
              EscapeDataManager::getInstance()->getIconDirWithFile("christmas"));
    EXPECT_TRUE(fs::exists(icon->getTexture()->getPath()));
    // The shown width is scale times content width and must stay at the earlier 50 × 2 = 100. A
    // picture 200 wide, for example, would need a scale of 0.5. The next check, that the content
    // is no longer 50 wide, proves that the picture really changed.
    EXPECT_FLOAT_EQ(icon->getScale() * icon->getContentSize().width, 100);
    EXPECT_NE(icon->getContentSize().width, 50);

    // This cell heard the events of the other two titles and must have kept its untextured 50-wide
    // picture.
    EXPECT_EQ(iconOf(other)->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(iconOf(other)->getContentSize().width, 50);
    // The icon of this cell's title did arrive, yet with no icon child to replace, none is added.
    EXPECT_EQ(bare->getNormalImage()->getChildren().size(), 0u);
}

}  // namespace
}  // namespace periphery_test
