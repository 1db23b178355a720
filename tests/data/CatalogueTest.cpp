#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/JavaSide.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

class CatalogueTest : public DataTest {
protected:
    EscapeDataManager& titles() { return *EscapeDataManager::getInstance(); }

    void writeLocalCatalogue(int versionCode) {
        std::filesystem::remove_all(writable_ + "Version");
        if (versionCode == 0)
            return;
        ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(writable_ + "Version"));
        const ValueMap catalogue{{"AppInfo", Value(ValueMap{{"VersionCode", Value(versionCode)}})}};
        ASSERT_TRUE(
            engine::FileUtils::getInstance()->writeToFile(catalogue, writable_ + "Version/version.plist"));
    }
};

// The Java side's requests of one method since the last drain.
std::vector<std::string> javaCallsOf(const std::string& method) {
    std::vector<std::string> calls = testing_support::drainJavaCalls();
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [&](const std::string& call) { return call.rfind(method + "|", 0) != 0; }),
                calls.end());
    return calls;
}

}  // namespace

TEST_F(CatalogueTest, PlayedTitleIsEntryZero) {
    // The later tests rely on this order: 0 is christmas version 3, 1 guesthouse, 2 kidsroom
    // version 2, 3 has a key that cannot be a folder name, and 4 is temple with such a version.
    // Adding or moving a fixture title changes the indexes they use.
    EXPECT_EQ(titles().getTitleDataVector().size(), 5u);
    EXPECT_EQ(titles().getPlayTitleName(), "christmas");
    EXPECT_EQ(titles().getPlayTitleVersion(), "3");
    EXPECT_EQ(titles().getTitleNameWithIndex(1), "guesthouse");
    EXPECT_EQ(titles().getTitleMapWithIndex(2)["title_version"].asString(), "2");
    // With five entries, index 5 is one past the end and -1 lies before the start. Both must give
    // an empty map instead of reading outside the list.
    EXPECT_TRUE(titles().getTitleMapWithIndex(5).empty());
    EXPECT_TRUE(titles().getTitleMapWithIndex(-1).empty());
}

TEST_F(CatalogueTest, PathsOfThePlayedTitle) {
    const std::string w = writable_;
    struct Case {
        const char* name;
        std::string actual;
        std::string expected;
    };
    // Only the title folder gets the upper-case first letter. The resource folder inside it
    // repeats the key unchanged and adds the version, so christmas version 3 gives
    // Titles/Christmas/christmas_resource_3/. The "sources/" paths are relative and are found
    // through the search paths, so they do not start with the writable folder.
    const Case cases[] = {
        {"writable file", titles().getWritableFileDir("Version/version.plist"), w + "Version/version.plist"},
        {"icon", titles().getIconDirWithFile("christmas"), w + "Icons/christmas.png"},
        {"title folder", titles().getTitleDirWithIndex(0), w + "Titles/Christmas/"},
        {"played title folder", titles().getPlayTitleDir(), w + "Titles/Christmas/"},
        {"downloaded resources", titles().getTitleResourceDir(0),
         w + "Titles/Christmas/christmas_resource_3/"},
        {"integer version", titles().getTitleResourceDir(1), w + "Titles/Guesthouse/guesthouse_resource_2/"},
        {"packaged resources", titles().getPlayTitleResourceDir(), "sources/"},
        {"a description file", titles().getPlayTitleResourceDirWithFile("story.plist"),
         "sources/story.plist"},
        {"data folder", titles().getTitleDataDirWithIndex(2), w + "Titles/Kidsroom/Datas/"},
        {"a data file", titles().getTitleDataDirWithIndexAndFile(0, "flagData.plist"),
         w + "Titles/Christmas/Datas/flagData.plist"},
        {"a played data file", titles().getPlayTitleDataDirWithFile("itemData.plist"),
         w + "Titles/Christmas/Datas/itemData.plist"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    // This covers the set-up too: if its reset had written a save file below Titles, the folder
    // would already exist here.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isDirectoryExist(w + "Titles"))
        << "builders touch no file";
}

TEST_F(CatalogueTest, FolderNamesUpperCaseOnlyTheFirstLetter) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // A digit or an already upper-case letter stays as it is, and an empty name gives just the
    // slash. In the last row the name starts with a two-byte UTF-8 letter, whose first byte must
    // not be changed, or the text would no longer be valid. The t ends the hex escape before it; a
    // letter from a to f there would be read as part of the number.
    const Case cases[] = {
        {"guesthouse", "Guesthouse/"},
        {"kidsroom", "Kidsroom/"},
        {"7days", "7days/"},
        {"Temple", "Temple/"},
        {"", "/"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles().transformFileToDirectory(c.name), c.expected) << c.name;
}

TEST_F(CatalogueTest, UnsafeNamesNeverReachAPath) {
    testing_support::LogCapture capture;
    EXPECT_EQ(titles().getTitleDirWithIndex(3), "");
    // The file name must not be appended to the empty folder: "flagData.plist" alone would be a
    // relative path and could match another file.
    EXPECT_EQ(titles().getTitleDataDirWithIndexAndFile(3, "flagData.plist"), "");
    EXPECT_EQ(titles().getTitleResourceDir(3), "");
    EXPECT_EQ(titles().getIconDirWithFile("../escape"), "");
    EXPECT_EQ(titles().getIconDirWithFile(""), "");
    EXPECT_TRUE(capture.contains("タイトルキー[../escape]はフォルダ名に使えないため"));
    // A safe key with an unsafe version keeps its data folder but has no resource folder.
    EXPECT_EQ(titles().getTitleDataDirWithIndex(4), writable_ + "Titles/Temple/Datas/");
    // The version is part of the folder name, so 1/../../x would lead out of the title's folder.
    // The whole path is dropped rather than shortened, and the existence check on the next lines
    // then answers false.
    EXPECT_EQ(titles().getTitleResourceDir(4), "");
    EXPECT_TRUE(capture.contains("タイトルバージョン[1/../../x]はフォルダ名に使えないため"));
    EXPECT_FALSE(titles().isExistTitleResource(4));
    // An index outside the catalogue has no folders at all.
    EXPECT_EQ(titles().getTitleDirWithIndex(9), "");
}

TEST_F(CatalogueTest, ALongTitleKeyKeepsItsWholeFolder) {
    // At 2000 characters the key is longer than common file systems allow for one name, so the
    // test compares text only and creates no folder. A builder with a fixed-size buffer would cut
    // the path and fail here.
    const std::string key(2000, 'k');
    const ValueMap title{{"file_name", Value(key)}, {"title_version", Value("1")}};
    // The override folder is searched before the fixture title, so this list replaces the packaged
    // one. It has to be written before the reload, which is when the list is read again.
    writeOverride("Version/version.plist", Value(ValueMap{{"TitleInfo", Value(ValueVector{Value(title)})}}));
    titles().reloadCatalogueForTesting();
    const std::string folder = writable_ + "Titles/K" + key.substr(1) + "/";
    EXPECT_EQ(titles().getPlayTitleDir(), folder);
    EXPECT_EQ(titles().getPlayTitleDataDirWithFile("flagData.plist"), folder + "Datas/flagData.plist");
    EXPECT_EQ(titles().getTitleResourceDir(0), folder + key + "_resource_1/");
}

TEST_F(CatalogueTest, ResourceFolderTest) {
    testing_support::LogCapture capture;
    EXPECT_FALSE(titles().isExistPlayTitleResource());
    // The folder appears between two identical questions, so the second answer shows that the disk
    // is checked each time and no earlier result is kept. The log line ends in 1 because the
    // boolean is written as a number.
    engine::FileUtils::getInstance()->createDirectory(writable_ + "Titles/Christmas/christmas_resource_3");
    EXPECT_TRUE(titles().isExistPlayTitleResource());
    EXPECT_TRUE(capture.contains("リソースディレクトリ[" + writable_ +
                                 "Titles/Christmas/christmas_resource_3/]--存在しているかどうか1"));
}

TEST_F(CatalogueTest, WritableCatalogueInfoIsReadAtEveryCall) {
    testing_support::LogCapture capture;
    EXPECT_TRUE(titles().getInfoDataMap().empty()) << "the packaged AppInfo is never read";
    EXPECT_TRUE(titles().getInfoDataMap().empty());
    // Two calls give two log lines, so a missing AppInfo is not remembered either.
    EXPECT_EQ(capture.count("AppInfoはありません。"), 2);

    // The only title here is "other", so a name read from the wrong file would show at once in the
    // checks below.
    const ValueMap catalogue{
        {"AppInfo", Value(ValueMap{{"VersionCode", Value(7)}})},
        {"TitleInfo", Value(ValueVector{Value(ValueMap{{"file_name", Value("other")}})})}};
    ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(writable_ + "Version"));
    ASSERT_TRUE(
        engine::FileUtils::getInstance()->writeToFile(catalogue, writable_ + "Version/version.plist"));
    EXPECT_EQ(titles().getInfoDataMap()["VersionCode"].asInt(), 7);
    EXPECT_EQ(titles().getPlayTitleName(), "christmas") << "the list is always the packaged one";

    // The packaged list is read once per process.
    writeOverride("Version/version.plist", Value(catalogue));
    EXPECT_EQ(titles().getPlayTitleName(), "christmas");
}

TEST_F(CatalogueTest, MissingCatalogueGivesNoTitlesAndNoPaths) {
    // The file exists and has AppInfo but no TitleInfo, so it is the list that is missing and not
    // the whole catalogue.
    writeOverride("Version/version.plist", Value(ValueMap{{"AppInfo", Value(ValueMap{})}}));
    titles().reloadCatalogueForTesting();
    testing_support::LogCapture capture;
    EXPECT_TRUE(titles().getTitleDataVector().empty());
    EXPECT_TRUE(capture.contains("タイトルデータはありません。"));
    EXPECT_EQ(titles().getPlayTitleName(), "");
    EXPECT_EQ(titles().getPlayTitleDataDirWithFile("itemData.plist"), "");
    // Without a played title the data path is empty, so the new item has no file to go to. The
    // call must come back and leave its log line.
    DataManager::sharedManager()->addNewItem(1);
    EXPECT_TRUE(capture.contains("Ops!"));
}

TEST_F(CatalogueTest, LocalisedTitleNames) {
    struct Case {
        const char* tag;
        int index;
        const char* expected;
    };
    // Only the language counts for ja and ko, while Chinese is split into simplified and
    // traditional, with either a hyphen or an underscore in the tag. An unsupported language such
    // as fr falls back to English. A supported language whose name is absent from the title gives
    // an empty text: title 1 has an English name, yet ja-JP gives "".
    const Case cases[] = {
        {"ja-JP", 0, "クリスマスの部屋"}, {"zh-Hans-CN", 0, "圣诞房间"},  {"zh_TW", 0, "聖誕房間"},
        {"ko-KR", 0, "크리스마스 방"},    {"fr-FR", 0, "Christmas Room"}, {"ja-JP", 1, ""},
        {"en-GB", 1, "Guest House"},
    };
    for (const Case& c : cases) {
        setLanguageTag(c.tag);
        EXPECT_EQ(titles().getTitleLocalNameWithIndex(c.index), c.expected) << c.tag << " title " << c.index;
    }
}

TEST_F(CatalogueTest, TitleRecordsOfAnyTitle) {
    DataManager& data = *DataManager::sharedManager();
    EXPECT_TRUE(data.getPlayTitleRecordData("recordplaycount").isNull());
    testing_support::LogCapture capture;
    data.recordTitleDatas(ValueMap{{"recordplaycount", Value(1)}, {"recordlastplayversion", Value("3")}});
    EXPECT_TRUE(capture.contains("保存しまっせーー"));
    // The second call names only the count, so it has to merge into the stored record. Replacing
    // the record would lose the version, and the size checked below would be 1 instead of 2.
    data.recordTitleDatas(ValueMap{{"recordplaycount", Value(2)}});
    EXPECT_EQ(data.getPlayTitleRecordData("recordplaycount").asInt(), 2);
    EXPECT_EQ(data.getTitleRecordDataWithIndex(0, "recordlastplayversion").asString(), "3")
        << "other keys stay";
    EXPECT_EQ(data.loadPlayTitleRecordData().size(), 2u);
    EXPECT_TRUE(data.loadTitleRecordDataWithIndex(1).empty());
    EXPECT_TRUE(
        capture.contains("タイトル記録データを" + savePath("titleRecordData.plist") + "に書き出しました。"));

    // Another title's records are read from its own folder.
    engine::FileUtils::getInstance()->createDirectory(writable_ + "Titles/Kidsroom/Datas");
    engine::FileUtils::getInstance()->writeToFile(ValueMap{{"recordplaycount", Value(0)},
                                                           {"recordlastplayversion", Value("1")},
                                                           {"recordpremovie", Value(true)}},
                                                  writable_ + "Titles/Kidsroom/Datas/titleRecordData.plist");
    struct Case {
        const char* name;
        int index;
        const char* band;
        bool shows;
    };
    // The first two bands hide a title once its play count is above 0: title 0 has count 2 and is
    // hidden, title 2 has count 0 and title 1 has no record, so both show. The video band looks at
    // recordpremovie instead, which is set for title 2 and absent for title 0. A band with no rule
    // of its own shows the title.
    const Case cases[] = {
        {"entered title, release band", 0, "release_date", false},
        {"entered title, new band", 0, "not_played", false},
        {"entered title, video band", 0, "playable_video", true},
        {"never entered", 1, "release_date", true},
        {"count 0 is not entered", 2, "not_played", true},
        {"video seen", 2, "playable_video", false},
        {"other band", 0, "sale", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.checkTimeCondition(c.index, c.band), c.shows) << c.name;

    // Updated: played before (last 1), catalogue version 2.
    EXPECT_TRUE(data.isUpdateCondition(2));
    EXPECT_FALSE(data.isUpdateCondition(0)) << "last played version 3 equals the catalogue's";
    EXPECT_FALSE(data.isUpdateCondition(1)) << "never played";
    EXPECT_TRUE(capture.contains("1,,,1,,,1"));
}

// Only the cloud's number equal to the writable catalogue's keeps it; a lower one rolls it back.
// The archive's link is refused here, so the check ends false without touching the catalogue.
TEST_F(CatalogueTest, VersionCheckLogsTheCloudsNumberAndFetchesEveryOtherCatalogue) {
    struct Case {
        const char* name;
        int local;  // 0: no writable catalogue
        bool fetches;
    };
    const Case cases[] = {
        {"the same number", 7, false},
        {"a lower number rolls back", 9, true},
        {"a higher number", 5, true},
        {"no writable catalogue", 0, true},
    };
    setJavaAnswer("loadingIntValue", "7");
    setJavaAnswer("getURL", "fail");
    for (const Case& c : cases) {
        writeLocalCatalogue(c.local);
        testing_support::drainJavaCalls();
        testing_support::LogCapture capture;
        std::vector<bool> answers;
        titles().checkVersion([&answers](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.name;
        EXPECT_TRUE(capture.contains("firebaseから読み取った最新のバージョンは{7}")) << c.name;
        EXPECT_EQ(capture.contains("新規の情報ローディングなし。"), !c.fetches) << c.name;
        EXPECT_EQ(javaCallsOf("getURL"), c.fetches ? std::vector<std::string>{"getURL|Version/version_7.zip"}
                                                   : std::vector<std::string>{})
            << c.name;
        EXPECT_FALSE(capture.contains("リネームしました。")) << c.name;
        EXPECT_EQ(engine::valueAt(titles().getInfoDataMap(), "VersionCode").asInt(), c.local) << c.name;
    }
}

// Unloading runs as one chain of calls: each atlas logs and drops its frames (the first one all
// textures as well), the last one logs what the cache holds and calls done, and every link of the
// chain then logs that it operated the cache.
TEST_F(CatalogueTest, UnloadingTheAtlasesDropsThemInOrderAndCallsDoneBeforeTheChainUnwinds) {
    ValueMap catalogue = engine::FileUtils::getInstance()->getValueMapFromFile(
        std::string(ESCAPE_FIXTURES_DIR) + "/title/Version/version.plist");
    catalogue["TitleInfo"].mutableVector()[0].mutableMap()["atlas"] = Value(3);
    writeOverride("Version/version.plist", Value(catalogue));
    titles().reloadCatalogueForTesting();
    auto* frames = engine::SpriteFrameCache::getInstance();
    std::filesystem::create_directories(overrides_ + "sources");
    for (int i = 0; i < 3; ++i) {
        const std::string stem = overrides_ + "sources/atlas" + std::to_string(i);
        std::filesystem::copy_file(std::string(ESCAPE_FIXTURES_DIR) + "/atlas/ui.plist", stem + ".plist");
        std::filesystem::copy_file(std::string(ESCAPE_FIXTURES_DIR) + "/atlas/ui.png", stem + ".png");
        const std::string atlas = "sources/atlas" + std::to_string(i);
        ASSERT_TRUE(frames->addSpriteFramesWithFile(atlas + ".plist", atlas + ".png"));
    }
    ASSERT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 3u);

    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->addCustomEventListener("downloadProgress", [](engine::EventCustom* event) {
        engine::log("<progress %s>", static_cast<Value*>(event->getUserData())->asString().c_str());
    });
    testing_support::LogCapture capture;
    int calls = 0;
    titles().manageCatheAtlas(false, [&] {
        ++calls;
        engine::log("<done>");
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sources/atlas" + std::to_string(i) + ".plist"))
                << i;
        EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);
    });
    EXPECT_EQ(calls, 1);

    const std::string info = "キャッシュした削除後データ情報は「\n";
    std::vector<std::string> steps;
    for (const std::string& line : capture.lines()) {
        if (line.rfind(info, 0) == 0)
            steps.push_back(info + "...");
        else if (line.rfind("[sources/atlas", 0) == 0 || line.rfind("キャッシュ", 0) == 0 ||
                 line.rfind("<", 0) == 0)
            steps.push_back(line);
    }
    const std::vector<std::string> expected = {
        "<progress 0>",
        "[sources/atlas0.plist][sources/atlas0.png]をキャッシュを削除。",
        "キャッシュをネクストは1",
        "[sources/atlas1.plist][sources/atlas1.png]をキャッシュを削除。",
        "キャッシュをネクストは2",
        "[sources/atlas2.plist][sources/atlas2.png]をキャッシュを削除。",
        info + "...",
        "<done>",
        "キャッシュを操作しました",
        "キャッシュを操作しました",
        "キャッシュを操作しました",
    };
    EXPECT_EQ(steps, expected);
}
