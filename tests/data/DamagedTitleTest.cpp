// A damaged title names what is damaged: a missing file names the file, and a value of another
// kind than the game reads there names the file and the key, whatever the reader that meets it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

class DamagedTitleTest : public DataTest {
protected:
    DataManager& data() { return *DataManager::sharedManager(); }
    EscapeDataManager& titles() { return *EscapeDataManager::getInstance(); }

    // The fixture's file with one value replaced; `path` names the keys down to it ("1", "supplements").
    ValueMap damaged(const std::string& relativePath, const std::vector<std::string>& path,
                     const Value& value) {
        Value root(engine::FileUtils::getInstance()->getValueMapFromFile(relativePath));
        Value* node = &root;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            if (node->getType() == Value::Type::VECTOR)
                node = &node->mutableVector()[std::stoul(path[i])];
            else
                node = &node->mutableMap()[path[i]];
        }
        if (node->getType() == Value::Type::VECTOR)
            node->mutableVector()[std::stoul(path.back())] = value;
        else
            node->mutableMap()[path.back()] = value;
        return root.asValueMap();
    }
};

const Value kText("x");
const Value kList(ValueVector{Value(1)});
const Value kMap(ValueMap{{"a", Value(1)}});

}  // namespace

TEST_F(DamagedTitleTest, AValueOfAnotherKindNamesTheFileAndTheKey) {
    struct Case {
        const char* file;  // under the packaged folder
        std::vector<std::string> path;
        Value value;
        std::function<void(DataManager&)> read;
        const char* line;
    };
    auto back = [](DataManager& play) { play.getBackData(); };
    auto touch = [](DataManager& play) { play.getTouchDataArray(); };
    auto item = [](DataManager& play) { play.getItemData(1); };
    auto story = [](DataManager& play) { play.getStoryData("opening"); };
    auto minigame = [](DataManager& play) { play.isPlayingMinigame(); };
    auto catalogue = [](DataManager&) { EscapeDataManager::getInstance()->getPlayTitleName(); };
    const Case cases[] = {
        {"sources/back.plist", {"1"}, kText, back, "back.plist: \"1\" is a text where a dictionary belongs"},
        {"sources/back.plist",
         {"1", "supplements"},
         kList,
         back,
         "back.plist: \"1\".\"supplements\" is a list where a dictionary belongs"},
        {"sources/back.plist",
         {"1", "particles"},
         kMap,
         back,
         "back.plist: \"1\".\"particles\" is a dictionary where a list belongs"},
        {"sources/back.plist",
         {"1", "switchSprites", "sprites"},
         kText,
         back,
         "back.plist: \"1\".\"switchSprites\".\"sprites\" is a text where a list belongs"},
        {"sources/back.plist",
         {"1", "customActionKey"},
         kMap,
         back,
         "back.plist: \"1\".\"customActionKey\" is a dictionary where a text belongs"},
        {"sources/touch.plist",
         {"1"},
         kMap,
         touch,
         "touch.plist: \"1\" is a dictionary where a list belongs"},
        {"sources/touch.plist",
         {"1", "0"},
         kText,
         touch,
         "touch.plist: \"1\"[0] is a text where a dictionary belongs"},
        {"sources/item.plist",
         {"1"},
         Value(3),
         item,
         "item.plist: \"1\" is a number where a dictionary belongs"},
        {"sources/item.plist",
         {"1", "name"},
         kMap,
         item,
         "item.plist: \"1\".\"name\" is a dictionary where a text belongs"},
        {"sources/story.plist",
         {"opening"},
         kList,
         story,
         "story.plist: \"opening\" is a list where a dictionary belongs"},
        {"sources/story.plist",
         {"opening", "messages"},
         kMap,
         story,
         "story.plist: \"opening\".\"messages\" is a dictionary where a list belongs"},
        {"sources/story.plist",
         {"opening", "messages", "0"},
         kText,
         story,
         "story.plist: \"opening\".\"messages\"[0] is a text where a dictionary belongs"},
        {"sources/minigame.plist",
         {"startFlagID"},
         Value("abc"),
         minigame,
         "minigame.plist: \"startFlagID\" is a text where a number belongs"},
        {"sources/minigame.plist",
         {"mysteryCount"},
         kMap,
         minigame,
         "minigame.plist: \"mysteryCount\" is a dictionary where a number belongs"},
        {"sources/minigame.plist",
         {"mystery"},
         kList,
         minigame,
         "minigame.plist: \"mystery\" is a list where a dictionary belongs"},
        {"sources/animation.plist",
         {"1"},
         kText,
         [](DataManager& play) { play.getAnimationData(1); },
         "animation.plist: \"1\" is a text where a dictionary belongs"},
        {"sources/otherStrings.plist",
         {"bgm"},
         kList,
         [](DataManager& play) { play.getBgmName(false); },
         "otherStrings.plist: \"bgm\" is a list where a text belongs"},
        {"sources/flag.plist",
         {"2"},
         kText,
         [](DataManager& play) { play.getFlagIDForHint(); },
         "flag.plist: \"2\" is a text where a dictionary belongs"},
        {"sources/panelAd.plist",
         {"1"},
         kList,
         [](DataManager& play) { play.getPanelData(); },
         "panelAd.plist: \"1\" is a list where a dictionary belongs"},
        {"color.plist",
         {"blue"},
         kMap,
         [](DataManager& play) { play.getColorCodeData("blue"); },
         "color.plist: \"blue\" is a dictionary where a text belongs"},
        {"app_text.plist",
         {"alert_delete_data"},
         kText,
         [](DataManager& play) { play.getSystemMessage("alert_delete_data"); },
         "app_text.plist: \"alert_delete_data\" is a text where a dictionary belongs"},
        {"Version/version.plist",
         {"TitleInfo"},
         kMap,
         catalogue,
         "Version/version.plist: \"TitleInfo\" is a dictionary where a list belongs"},
        {"Version/version.plist",
         {"TitleInfo", "0"},
         kText,
         catalogue,
         "Version/version.plist: \"TitleInfo\"[0] is a text where a dictionary belongs"},
        {"Version/version.plist",
         {"TitleInfo", "0", "file_name"},
         Value(5),
         catalogue,
         "Version/version.plist: \"TitleInfo\"[0].\"file_name\" is a number where a text belongs"},
        {"Version/version.plist",
         {"TitleInfo", "0", "atlas"},
         Value("many"),
         catalogue,
         "Version/version.plist: \"TitleInfo\"[0].\"atlas\" is a text where a number belongs"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.file) + " " + c.line;
        writeOverride(c.file, Value(damaged(c.file, c.path, c.value)));
        titles().reloadCatalogueForTesting();
        data().reloadAppTablesForTesting();
        data().resetAllData(false);
        testing_support::LogCapture capture;
        c.read(data());
        EXPECT_EQ(capture.count(c.line), 1) << name;
        std::filesystem::remove(overrides_ + c.file);
    }
}

TEST_F(DamagedTitleTest, AValueOfAnotherKindInASaveNamesTheFileAndTheKey) {
    struct Case {
        const char* file;
        std::string xml;
        const char* line;
    };
    const Case cases[] = {
        {"itemData.plist", "<array><integer>3</integer><string>seven</string></array>",
         "itemData.plist: [1] is a text where a number belongs"},
        {"flagData.plist", "<dict><key>2</key><dict/></dict>",
         "flagData.plist: \"2\" is a dictionary where a boolean belongs"},
        {"otherFlagData.plist", "<dict><key>StartGame</key><array/></dict>",
         "otherFlagData.plist: \"StartGame\" is a list where a text or a number belongs"},
        {"minigameData.plist", "<dict><key>count</key><string>many</string></dict>",
         "minigameData.plist: \"count\" is a text where a number belongs"},
        {"recordData.plist", "<dict><key>recordtime</key><dict/></dict>",
         "recordData.plist: \"recordtime\" is a dictionary where a number belongs"},
        {"releasedHintData.plist", "<dict><key>1_0</key><true/></dict>",
         "releasedHintData.plist: \"1_0\" is a boolean where a number belongs"},
    };
    for (const Case& c : cases) {
        data().resetAllData(true);
        writeText(savePath(c.file), "<?xml version=\"1.0\"?><plist version=\"1.0\">" + c.xml + "</plist>");
        testing_support::LogCapture capture;
        data().loadAllData();
        EXPECT_EQ(capture.count(c.line), 1) << c.file;
        std::filesystem::remove(savePath(c.file));
    }
    writeText(savePath("titleRecordData.plist"),
              "<?xml version=\"1.0\"?><plist "
              "version=\"1.0\"><dict><key>recordplaycount</key><array/></dict></plist>");
    testing_support::LogCapture capture;
    data().getPlayTitleRecordData("recordplaycount");
    EXPECT_TRUE(
        capture.contains("titleRecordData.plist: \"recordplaycount\" is a list where a number belongs"));
}

TEST_F(DamagedTitleTest, AMissingFileIsNamed) {
    testing_support::LogCapture capture;
    EXPECT_TRUE(data().getPlistMapWithKey("nothing.plist").empty());
    EXPECT_EQ(capture.count("sources/nothing.plist is missing; it reads as empty"), 1);

    engine::FileUtils::getInstance()->setSearchPaths({overrides_});
    titles().reloadCatalogueForTesting();
    EXPECT_TRUE(titles().getTitleDataVector().empty());
    EXPECT_EQ(capture.count("Version/version.plist is missing; it reads as empty"), 1);
}

// A file damaged in every entry says so in a bounded number of lines.
TEST_F(DamagedTitleTest, AFileDamagedThroughoutTellsTwentyLinesAndHowManyMore) {
    ValueVector areas(30, kText);
    writeOverride("sources/touch.plist", Value(ValueMap{{"1", Value(areas)}}));
    data().resetAllData(false);
    testing_support::LogCapture capture;
    data().getTouchDataArray();
    EXPECT_EQ(capture.count("touch.plist: \"1\"["), 20);
    EXPECT_EQ(capture.count("touch.plist: 10 more values of the wrong kind"), 1);
}
