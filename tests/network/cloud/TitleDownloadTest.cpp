// The title data's cloud roads, whole: the stand-in Java side answers the cloud requests with
// the test server's address (or the bytes fetched from it), and the archives land on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EscapeDataManager.h"
#include "HttpAccessManager.h"
#include "JavaPackage.h"
#include "NetworkFixture.h"
#include "engine/base/Value.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/JavaSide.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using network_test::Completion;
using network_test::NetworkTest;
using testing_support::drainJavaCalls;
using testing_support::setJavaAnswer;

namespace fs = std::filesystem;

namespace {

// One row of the catalogue. The version is text and the atlas count a number; a count of 3 stands
// for sources/atlas0.plist to sources/atlas2.plist, as SetUp lays them out.
Value title(const char* key, const char* version, int atlases) {
    return Value(
        ValueMap{{"file_name", Value(key)}, {"title_version", Value(version)}, {"atlas", Value(atlases)}});
}

// Gives each test two folders: packaged_ plays the files shipped with the game and is the search
// path, writable_ is where downloads land. The catalogue starts with christmas, the title that the
// calls without a title argument act on in these tests.
class TitleDownloadTest : public NetworkTest {
protected:
    void SetUp() override {
        // The base class goes first, because outputDir_ and the writable path are read from it in
        // the lines below.
        NetworkTest::SetUp();
        ASSERT_TRUE(testing_support::resetJavaSide());
        packaged_ = outputDir_ + "packaged/";
        writable_ = app_.writablePath();
        // Writing the catalogue also creates the sources folder. The atlas copies that follow need
        // it, since copy_file does not create parent folders.
        writeCatalogue({title("christmas", "3", 3), title("guesthouse", "2", 0), title("kidsroom", "1", 0),
                        title("Bad-Key", "1", 0)});
        for (int i = 0; i < 3; ++i) {
            fs::copy_file(std::string(ESCAPE_FIXTURES_DIR) + "/atlas/ui.plist",
                          packaged_ + "sources/atlas" + std::to_string(i) + ".plist");
            fs::copy_file(std::string(ESCAPE_FIXTURES_DIR) + "/atlas/ui.png",
                          packaged_ + "sources/atlas" + std::to_string(i) + ".png");
        }
        // The search path must be set before the reload, so that the manager finds the catalogue
        // just written under packaged_.
        engine::FileUtils::getInstance()->setSearchPaths({packaged_});
        EscapeDataManager::getInstance()->reloadCatalogueForTesting();
        // The cloud answers: links into the test server, bytes fetched from it.
        setJavaAnswer("getURL", server().url("files") + "/");
        setJavaAnswer("downloadFile", server().url("files") + "/");

        auto* events = engine::Director::getInstance()->getEventDispatcher();
        // The value is copied out of the event, so progress_ does not depend on the sender keeping
        // its object alive.
        events->addCustomEventListener("downloadProgress", [this](engine::EventCustom* event) {
            progress_.push_back(*static_cast<Value*>(event->getUserData()));
        });
        events->addCustomEventListener("httpsundownload", [this](engine::EventCustom*) { ++undownloads_; });
    }

    // A failed ASSERT can leave a test while the Java package setting still names the empty
    // package, so it is cleared here as well. The data manager is a singleton that outlives the
    // test, hence the reload at the end.
    void TearDown() override {
        engine::Settings::getInstance()->set(JavaPackage::kSettingKey, "");
        NetworkTest::TearDown();
        EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    }

    // Replaces the packaged catalogue; the manager sees the new one after
    // reloadCatalogueForTesting. An ASSERT in a helper leaves only the helper, so the calling test
    // goes on after a failed write.
    void writeCatalogue(const ValueVector& titles) {
        fs::create_directories(packaged_ + "Version");
        fs::create_directories(packaged_ + "sources");
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeToFile(ValueMap{{"TitleInfo", Value(titles)}},
                                                                  packaged_ + "Version/version.plist"));
    }

    // Holds nothing but the version code, which is all that the version check needs from the local
    // side.
    void writeLocalCatalogue(int versionCode) {
        fs::create_directories(writable_ + "Version");
        const ValueMap catalogue{{"AppInfo", Value(ValueMap{{"VersionCode", Value(versionCode)}})}};
        ASSERT_TRUE(
            engine::FileUtils::getInstance()->writeToFile(catalogue, writable_ + "Version/version.plist"));
    }

    // Asks the manager and not the file, so the tests see the version the game itself would work
    // with.
    int localVersionCode() { return engine::valueAt(titles().getInfoDataMap(), "VersionCode").asInt(); }

    static EscapeDataManager& titles() { return *EscapeDataManager::getInstance(); }

    // Java's answer to the version request, on the calling thread or on a new Java thread.
    static void answerVersion(int value, bool ok, bool onNewThread) {
        // The signature string must match the Java method exactly: an int, a String and two
        // booleans, returning nothing. The arguments after it follow that order.
        ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(testing_support::standInClass("FireBaseBridge"),
                                                            "fireGotIntValue", "(ILjava/lang/String;ZZ)V",
                                                            value, "Release/Version/", ok, onNewThread));
    }

    // A recorded call reads "method|argument". Searching backwards from position 0 can only match
    // at the start, so this is a prefix test; it lets "getURL|Version/version_" stand for a
    // request of whatever version.
    bool called(const std::vector<std::string>& calls, const std::string& prefix) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    std::string packaged_;
    std::string writable_;
    std::vector<Value> progress_;
    int undownloads_ = 0;
};

}  // namespace

TEST_F(TitleDownloadTest, VersionCheckReplacesTheCatalogueWhenTheCloudsNumberDiffers) {
    struct Case {
        const char* name;
        int local;  // 0: no writable catalogue
        const char* cloud;
        bool ok;
        int localAfter;
        bool downloads;
    };
    const Case cases[] = {
        {"fresh install", 0, "7", true, 7, true},
        {"older local catalogue", 5, "7", true, 7, true},
        {"the same version", 7, "7", false, 7, false},
        {"a rollback to a lower number", 9, "7", true, 7, true},
        {"the archive lacks the catalogue", 5, "8", false, 5, true},
        {"the new catalogue is broken", 5, "9", false, 5, true},
        {"no archive in the cloud", 5, "6", false, 5, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(writable_ + "Version");
        if (c.local > 0)
            writeLocalCatalogue(c.local);
        setJavaAnswer("loadingIntValue", c.cloud);
        drainJavaCalls();
        app_.logs().clear();
        Completion completion;
        titles().checkVersion(completion.callback());
        ASSERT_TRUE(waitFor(completion)) << c.name;
        EXPECT_EQ(completion.count(), 1) << c.name;
        EXPECT_EQ(completion.result(), c.ok) << c.name;
        EXPECT_EQ(app_.logged("リネームしました。"), c.ok) << c.name;
        EXPECT_EQ(localVersionCode(), c.localAfter) << c.name;
        EXPECT_EQ(called(drainJavaCalls(), "getURL|Version/version_"), c.downloads) << c.name;
        EXPECT_FALSE(fs::exists(writable_ + "Version/version_7.plist")) << c.name;
    }
}

TEST_F(TitleDownloadTest, VersionCheckFailsOnEveryFailedStep) {
    // Written once for the whole table, since a failing check may not change it; each row expects
    // to find version 5 again.
    writeLocalCatalogue(5);
    struct Case {
        const char* name;
        // arrange runs before checkVersion and answer after it, so that Java's reply meets a
        // request that is already waiting. The row without Java methods has no reply at all and
        // must still complete.
        std::function<void()> arrange;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"the cloud read fails", [] {}, [] { answerVersion(0, false, false); }},
        {"the answer comes on a Java thread", [] {}, [] { answerVersion(0, false, true); }},
        {"no download link", [] { setJavaAnswer("getURL", "fail"); }, [] { answerVersion(7, true, true); }},
        {"no Java methods",
         [] { engine::Settings::getInstance()->set(JavaPackage::kSettingKey, ESCAPE_JAVA_EMPTY_PACKAGE); },
         [] {}},
    };
    for (const Case& c : cases) {
        c.arrange();
        Completion completion;
        titles().checkVersion(completion.callback());
        c.answer();
        ASSERT_TRUE(waitFor(completion)) << c.name;
        EXPECT_EQ(completion.count(), 1) << c.name;
        EXPECT_FALSE(completion.result()) << c.name;
        // Holds for the replies sent from a new Java thread too: the answer has to be carried over
        // to the main thread first.
        EXPECT_TRUE(completion.onMainThreadOnly()) << c.name;
        EXPECT_EQ(localVersionCode(), 5) << c.name;
        // Undoes what arrange may have changed, so that the next row fails at its own step and not
        // at an earlier one.
        engine::Settings::getInstance()->set(JavaPackage::kSettingKey, "");
        setJavaAnswer("getURL", server().url("files") + "/");
    }
}

TEST_F(TitleDownloadTest, ApiLevelChoosesTheByteRoadOrTheLinkRoad) {
    struct Case {
        const char* level;
        const char* request;
    };
    // The change lies between 19, which gets the bytes through Java, and 20, which gets a link. A
    // level that is not a number takes the byte road.
    const Case cases[] = {{"19", "downloadFile|Icons/christmas.zip"},
                          {"20", "getURL|Icons/christmas.zip"},
                          {"no digits", "downloadFile|Icons/christmas.zip"}};
    for (const Case& c : cases) {
        setJavaAnswer("getOSVersion", c.level);
        // Removes the icon of the previous row, so that the file found below proves this row's
        // download.
        fs::remove_all(writable_ + "Icons");
        drainJavaCalls();
        undownloads_ = 0;
        Completion completion;
        titles().getUrlAndDownload("Icons/christmas.zip", writable_ + "Icons/", completion.callback());
        ASSERT_TRUE(waitFor(completion)) << c.level;
        EXPECT_EQ(completion.count(), 1) << c.level;
        EXPECT_TRUE(completion.result()) << c.level;
        EXPECT_TRUE(called(drainJavaCalls(), c.request)) << c.level;
        EXPECT_TRUE(fs::exists(titles().getIconDirWithFile("christmas"))) << c.level;
        // Both roads post the event once per download; the counter was set back to 0 at the start
        // of the row.
        EXPECT_EQ(undownloads_, 1) << c.level;
    }
}

TEST_F(TitleDownloadTest, ByteRoadFailuresAnswerFalse) {
    setJavaAnswer("getOSVersion", "19");
    // Two different failures: Java reports that the request failed, or it gets an address from
    // which no bytes can be fetched.
    for (const char* answer : {"fail", "http://127.0.0.1:1/"}) {
        setJavaAnswer("downloadFile", answer);
        Completion completion;
        titles().getUrlAndDownload("Icons/christmas.zip", writable_ + "Icons/", completion.callback());
        ASSERT_TRUE(waitFor(completion)) << answer;
        EXPECT_EQ(completion.count(), 1) << answer;
        EXPECT_FALSE(completion.result()) << answer;
    }
}

TEST_F(TitleDownloadTest, ProgressRoadAlwaysAsksForALink) {
    Completion completion;
    titles().getUrlAndDownloadd("Titles/Christmas/christmas_resource_3.zip", writable_ + "Titles/Christmas/",
                                completion.callback());
    ASSERT_TRUE(waitFor(completion));
    EXPECT_TRUE(completion.result());
    const std::vector<std::string> calls = drainJavaCalls();
    // Comparing the whole record shows that no other recorded call was made, where a prefix test
    // would miss an additional one.
    EXPECT_EQ(calls, std::vector<std::string>{"getURL|Titles/Christmas/christmas_resource_3.zip"});
    // Unlike getUrlAndDownload, this road does not post "httpsundownload"; it reports through
    // "downloadProgress", ending at exactly 100.
    EXPECT_EQ(undownloads_, 0);
    ASSERT_FALSE(progress_.empty());
    EXPECT_EQ(progress_.back().asFloat(), 100.0f);
    EXPECT_TRUE(titles().isExistPlayTitleResource());
}

TEST_F(TitleDownloadTest, TitleDownloadRemovesOnlyOlderVersionsAfterASuccess) {
    const std::string folder = writable_ + "Titles/Christmas/";
    // Version 3 is about to arrive. 1 and 2 are older and must go, 4 is newer and stays, "Datas"
    // is no version folder, and "02" stays although its number is below 3.
    for (const char* name : {"christmas_resource_1", "christmas_resource_2", "christmas_resource_02",
                             "christmas_resource_4", "Datas"})
        fs::create_directories(folder + name);
    // The failing round comes first, while the old folders are still there to be lost.
    setJavaAnswer("getURL", "fail");
    Completion failed;
    titles().loadingTitleData(failed.callback());
    ASSERT_TRUE(waitFor(failed));
    EXPECT_FALSE(failed.result());
    EXPECT_EQ(listTree(folder).size(), 5u) << "a failed download removes nothing";

    setJavaAnswer("getURL", server().url("files") + "/");
    Completion completion;
    titles().loadingTitleData(completion.callback());
    ASSERT_TRUE(waitFor(completion));
    EXPECT_EQ(completion.count(), 1);
    EXPECT_TRUE(completion.result());
    // The listing is in byte order, so the capital of "Datas/" puts it before the lower-case
    // names.
    EXPECT_EQ(listTree(folder),
              (std::vector<std::string>{"Datas/", "christmas_resource_02/", "christmas_resource_3/",
                                        "christmas_resource_3/back.png", "christmas_resource_4/"}));
}

TEST_F(TitleDownloadTest, TitleWithAnUnsafeKeyIsNotDownloaded) {
    writeCatalogue({title("../up", "3", 0)});
    titles().reloadCatalogueForTesting();
    Completion completion;
    titles().loadingTitleData(completion.callback());
    ASSERT_TRUE(waitFor(completion));
    EXPECT_EQ(completion.count(), 1);
    EXPECT_FALSE(completion.result());
    // The key is refused before Java is asked for anything, and the caller still gets its one
    // answer.
    EXPECT_EQ(drainJavaCalls(), std::vector<std::string>{});
}

TEST_F(TitleDownloadTest, EachMissingIconIsDownloadedAndReportedOnce) {
    fs::create_directories(writable_ + "Icons");
    // The content is no picture: an icon counts as present because its file exists.
    std::ofstream(writable_ + "Icons/kidsroom.png") << "present";
    auto reports = std::make_shared<std::vector<std::pair<bool, std::string>>>();
    const int coming = titles().loadingEachIconData(
        [reports](bool ok, std::string name) { reports->emplace_back(ok, std::move(name)); });
    // Four titles less the one icon already there. Bad-Key is included in the number, although its
    // report will be a failure.
    EXPECT_EQ(coming, 3);
    ASSERT_TRUE(runUntil([reports] { return reports->size() == 3; }));
    // Extra time in which a fourth report would show.
    runFor(0.2);
    // The downloads may finish in any order. Sorting puts false before true, so Bad-Key comes
    // first and the rest follow by name.
    std::sort(reports->begin(), reports->end());
    EXPECT_EQ(*reports, (std::vector<std::pair<bool, std::string>>{
                            {false, "Bad-Key"}, {true, "christmas"}, {true, "guesthouse"}}));
    EXPECT_TRUE(fs::exists(writable_ + "Icons/christmas.png"));
    EXPECT_TRUE(fs::exists(writable_ + "Icons/guesthouse.png"));

    writeCatalogue({title("christmas", "3", 0)});
    titles().reloadCatalogueForTesting();
    // The icon fetched above now counts as present, so nothing is left to download.
    EXPECT_EQ(titles().loadingEachIconData([reports](bool, std::string) { reports->clear(); }), 0);
}

TEST_F(TitleDownloadTest, DownloadsLogEachStep) {
    const std::string link = server().url("files") + "/";
    const std::string icons = writable_ + "Icons/";
    struct Case {
        const char* name;
        const char* apiLevel;
        std::function<void(std::function<void(bool)>)> start;
        std::vector<std::string> lines;
        const char* absent = nullptr;  // a line this road does not log
    };
    const Case cases[] = {
        {"the link road",
         "20",
         [&](auto done) { titles().getUrlAndDownload("Icons/christmas.zip", icons, done); },
         {"androidのAPIレベルは20", "成功したか1:::urlは" + link + "Icons/christmas.zip",
          "ダウンロードしているので、ダウンロード中の通知を発行"}},
        {"the byte road",
         "19",
         [&](auto done) { titles().getUrlAndDownload("Icons/christmas.zip", icons, done); },
         {"androidのAPIレベルは19", "DLはコールバック返し終わりました。", "zipを展開します" + icons}},
        {"the progress road",
         "20",
         [&](auto done) { titles().getUrlAndDownloadd("Icons/christmas.zip", icons, done); },
         {"成功したか1:::urlは" + link + "Icons/christmas.zip", "download started"},
         "androidのAPIレベルは"},
        {"the title's resources",
         "20",
         [&](auto done) { titles().loadingTitleData(done); },
         {"サーバーディレクトリ::Titles/Christmas/christmas_resource_3.zip\n出力先ディレクトリ::" +
              writable_ + "Titles/Christmas/",
          "androidのAPIレベルは20"}},
    };
    for (const Case& c : cases) {
        setJavaAnswer("getOSVersion", c.apiLevel);
        app_.logs().clear();
        Completion completion;
        c.start(completion.callback());
        ASSERT_TRUE(waitFor(completion)) << c.name;
        EXPECT_TRUE(completion.result()) << c.name;
        EXPECT_TRUE(loggedInOrder(c.lines)) << c.name;
        if (c.absent) {
            EXPECT_EQ(app_.logs().count(c.absent), 0) << c.name;
        }
    }

    // Two icons come, the third is not in the cloud.
    setJavaAnswer("getOSVersion", "20");
    app_.logs().clear();
    auto reports = std::make_shared<int>(0);
    fs::remove_all(icons);
    titles().loadingEachIconData([reports](bool, std::string) { ++*reports; });
    ASSERT_TRUE(runUntil([reports] { return *reports == 4; }));
    EXPECT_TRUE(loggedInOrder({"バージョンコードは0", "androidのAPIレベルは20"}));
    EXPECT_EQ(app_.logs().count("アイコンのダウンロードに成功1:::"), 2);
    EXPECT_EQ(app_.logs().count("アイコンのダウンロードに成功0:::"), 1);
}

TEST_F(TitleDownloadTest, AtlasesLoadOneByOneWithProgressAndUnload) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    auto loaded = std::make_shared<int>(0);
    titles().manageCatheAtlas(true, [loaded] { ++*loaded; });
    ASSERT_TRUE(runUntil([loaded] { return *loaded > 0; }, 10));
    runFor(0.1);
    EXPECT_EQ(*loaded, 1);
    // One report at the start and one after each of the three atlases.
    ASSERT_EQ(progress_.size(), 4u);
    // The first report is the integer 0 and the later ones are floats, so a listener has to cope
    // with both types.
    EXPECT_EQ(progress_[0].getType(), Value::Type::INTEGER);
    EXPECT_EQ(progress_[0].asInt(), 0);
    // Report i + 1 is 100 × (i + 1) / 3: about 33.3, 66.7 and 100.
    const float expected[] = {100.0f / 3, 200.0f / 3, 100.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(progress_[i + 1].getType(), Value::Type::FLOAT);
        EXPECT_FLOAT_EQ(progress_[i + 1].asFloat(), expected[i]);
        EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("sources/atlas" + std::to_string(i) + ".plist"));
    }

    app_.logs().clear();
    auto unloaded = std::make_shared<int>(0);
    titles().manageCatheAtlas(false, [unloaded] { ++*unloaded; });
    // Checked without running a frame: unloading completes inside the call, while loading needs
    // the main loop.
    EXPECT_EQ(*unloaded, 1);
    EXPECT_EQ(app_.logs().count("キャッシュを操作しました"), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sources/atlas" + std::to_string(i) + ".plist"));
}

TEST_F(TitleDownloadTest, AtlasWhosePictureIsMissingIsSkipped) {
    // Only the picture goes; the plist that names it stays, so the atlas fails in the middle of
    // its loading.
    fs::remove(packaged_ + "sources/atlas1.png");
    auto loaded = std::make_shared<int>(0);
    titles().manageCatheAtlas(true, [loaded] { ++*loaded; });
    ASSERT_TRUE(runUntil([loaded] { return *loaded > 0; }, 10));
    runFor(0.1);
    EXPECT_EQ(*loaded, 1);
    // The skipped atlas still counts as a step, so progress reaches its end and atlas2 is loaded
    // after it.
    EXPECT_EQ(progress_.size(), 4u);
    EXPECT_FALSE(
        engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("sources/atlas1.plist"));
    EXPECT_TRUE(
        engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("sources/atlas2.plist"));
}

TEST_F(TitleDownloadTest, NoAtlasesCompleteAtOnce) {
    // A negative count is treated like none: both loading and unloading complete once and do not
    // wait for atlases.
    for (int count : {0, -2}) {
        writeCatalogue({title("christmas", "3", count)});
        titles().reloadCatalogueForTesting();
        for (bool load : {true, false}) {
            int calls = 0;
            titles().manageCatheAtlas(load, [&calls] { ++calls; });
            runFor(0.05);
            EXPECT_EQ(calls, 1) << count << (load ? " load" : " unload");
        }
    }
}

TEST_F(TitleDownloadTest, ResourceRemovalTouchesOnlyTheCataloguesFolders) {
    // The numbers match the catalogue's versions 3, 2 and 1. The "x" inside the first folder shows
    // that removal includes what a folder holds.
    for (const char* folder :
         {"Titles/Christmas/christmas_resource_3/x", "Titles/Guesthouse/guesthouse_resource_2",
          "Titles/Kidsroom/kidsroom_resource_1", "Titles/Christmas/Datas"})
        fs::create_directories(writable_ + folder);
    titles().deleteResourceDataOfPlayTitle();
    EXPECT_FALSE(fs::exists(writable_ + "Titles/Christmas/christmas_resource_3"));
    EXPECT_TRUE(fs::exists(writable_ + "Titles/Guesthouse/guesthouse_resource_2"));
    titles().deleteAllResourceData();
    // The folder of each title and christmas's "Datas" remain; only the versioned resource folders
    // are removed.
    EXPECT_EQ(listTree(writable_ + "Titles"),
              (std::vector<std::string>{"Christmas/", "Christmas/Datas/", "Guesthouse/", "Kidsroom/"}));
}
