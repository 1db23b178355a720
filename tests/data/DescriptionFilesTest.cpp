/*
 * Checks how the data manager reads a title's description files, such as back.plist and
 * item.plist, and keeps them in a cache. The first read of a file logs its path, so the tests
 * count log lines to tell a file read from a cache hit, and resetAllData() empties the cache.
 * Overlays, touch areas and panels belong to the current view, which a test picks with
 * setNowBack() before asking. The plain getters return copies, and the view functions are checked
 * against them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "DataManager.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

class DescriptionFilesTest : public DataTest {
protected:
    DataManager& data() { return *DataManager::sharedManager(); }
};

}  // namespace

TEST_F(DescriptionFilesTest, EachFileIsReadOncePerGame) {
    testing_support::LogCapture capture;
    EXPECT_EQ(data().getItemData(1)["name"].asString(), "item_key.png");
    EXPECT_TRUE(data().getPlistMapWithKey("item.plist").count("1"));
    // Two different getters asked for the same file and only one path was logged, so they share
    // one cache entry. The capture starts after the set-up, and its own reads are not counted.
    EXPECT_EQ(capture.count("パスは"), 1);
    EXPECT_TRUE(capture.contains("パスはsources/item.plist"));

    data().resetAllData(false);
    data().getItemData(2);
    // The count runs over the whole test: one read before the reset and one after it make 2.
    EXPECT_EQ(capture.count("パスはsources/item.plist"), 2) << "a reset empties the cache";
}

TEST_F(DescriptionFilesTest, GettersHandOutCopies) {
    ValueMap back = data().getBackData();
    // Changes one key and removes another in the copy. The sizes checked next come from a new
    // read, so they would differ if the copy were tied to the cache.
    back["coverNames"] = Value("changed");
    back.erase("supplements");
    EXPECT_EQ(data().getCoverNames().size(), 1u);
    EXPECT_EQ(data().getSupplementsMap().size(), 2u);

    ValueMap whole = data().getPlistMapWithKey("back.plist");
    const std::size_t views = whole.size();
    whole.clear();
    // Guards the comparison below, which would also hold if the file had read as empty both times.
    EXPECT_GT(views, 0u);
    EXPECT_EQ(data().getPlistMapWithKey("back.plist").size(), views);
}

TEST_F(DescriptionFilesTest, AReadNeverInserts) {
    // Counted before the reads, so that the fixture title can grow.
    const char* files[] = {"back.plist", "item.plist", "story.plist", "animation.plist"};
    std::vector<std::size_t> sizes;
    for (const char* file : files)
        sizes.push_back(data().getPlistMapWithKey(file).size());
    // No record exists for view 99. Looking it up with the map's [] operator would add an empty
    // one, and the sizes compared at the end would grow by one.
    data().setNowBack(99, ReplaceTypeReload);
    EXPECT_TRUE(data().getBackData().empty());
    EXPECT_TRUE(data().getItemData(77).empty());
    EXPECT_TRUE(data().getStoryData("nothing").empty());
    // An animation is a single value, so an absent one is null, while the other getters give an
    // empty container.
    EXPECT_TRUE(data().getAnimationData(5).isNull());
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(data().getPlistMapWithKey(files[i]).size(), sizes[i]) << files[i];
}

TEST_F(DescriptionFilesTest, ViewGettersOfTheCurrentView) {
    struct Case {
        const char* name;
        int view;
        std::size_t supplements, removed, covers, temporary, other, particles, touches, panel;
    };
    // The numbers follow the order of the fields above. View 3 has a record without touch areas,
    // while view 8 has no record at all; both must read as empty and not fail. View 1 fills every
    // column, so a getter that reads the wrong key is likely to show up there.
    const Case cases[] = {
        {"view with every overlay", 1, 2, 1, 1, 1, 1, 1, 2, 4},
        {"nearly empty view", 2, 0, 0, 0, 0, 0, 0, 1, 0},
        {"view without touch areas", 3, 1, 0, 0, 0, 0, 0, 0, 0},
        {"view without a record", 8, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        data().setNowBack(c.view, ReplaceTypeReload);
        EXPECT_EQ(data().getSupplementsMap().size(), c.supplements) << c.name;
        EXPECT_EQ(data().getRemoveSupplementsMap().size(), c.removed) << c.name;
        EXPECT_EQ(data().getCoverNames().size(), c.covers) << c.name;
        EXPECT_EQ(data().getTemporarySupplementsVec().size(), c.temporary) << c.name;
        EXPECT_EQ(data().getOtherFlagSupplementsVec().size(), c.other) << c.name;
        EXPECT_EQ(data().getParticleVector().size(), c.particles) << c.name;
        EXPECT_EQ(data().getTouchDataArray().size(), c.touches) << c.name;
        EXPECT_EQ(data().getPanelData().size(), c.panel) << c.name;
    }
}

TEST_F(DescriptionFilesTest, PuzzleGroupsByKind) {
    struct Case {
        const char* kind;
        const char* expectedKey;  // a key of the group's record, or null for an empty map
    };
    // The kind must match a known word exactly, including its case. "Switch" and "switchSprites"
    // contain a valid word and still give an empty map, so names are neither shortened nor
    // extended to find a group.
    const Case cases[] = {
        {"label", "labels"}, {"rotate", "sprites"}, {"switch", "sprites"}, {"order", "sprites"},
        {"input", "answer"}, {"anchor", "sprites"}, {"drag", "sprites"},   {"slider", "sprites"},
        {"bogus", nullptr},  {"", nullptr},         {"Switch", nullptr},   {"switchSprites", nullptr},
    };
    for (const Case& c : cases) {
        const ValueMap group = data().getCustomSupplementsMap(c.kind);
        if (c.expectedKey)
            EXPECT_FALSE(group.find(c.expectedKey) == group.end()) << c.kind;
        else
            EXPECT_TRUE(group.empty()) << c.kind;
    }
    EXPECT_EQ(data().getCustomSupplementsMap("input")["answer"]["answer"].asString(), "1225");
}

TEST_F(DescriptionFilesTest, StoriesAnimationsSoundsAndColours) {
    const ValueVector opening = data().getStoryData("opening");
    // Stops the test if the story is too short, because the next line reads its second entry.
    ASSERT_EQ(opening.size(), 2u);
    EXPECT_EQ(opening[1]["backId"].asString(), "2");
    EXPECT_TRUE(data().getStoryData("empty").empty());
    EXPECT_EQ(data().getAnimationData(1)["images"].asValueVector().size(), 2u);

    EXPECT_EQ(data().getTitleSE(), "title.mp3");
    // The flag chooses between the music during play (false) and the ending music (true).
    EXPECT_EQ(data().getBgmName(false), "bgm_christmas.mp3");
    EXPECT_EQ(data().getBgmName(true), "ending_christmas_1.mp3");

    EXPECT_EQ(data().getColorCodeData("blue"), "36ade0");
    // An unknown colour gives an empty text, not an error. Common::getColorFromHex() turns that
    // into black, as all three parts read as 0.
    EXPECT_EQ(data().getColorCodeData("purple"), "");
}

TEST_F(DescriptionFilesTest, MissingOrBrokenFilesReadEmpty) {
    // The text ends before its dict and plist are closed. It lies in the folder searched first, so
    // it hides the fixture's good file, and it is written before this test's first read of
    // back.plist, so that no cached copy answers.
    writeText(overrides_ + "sources/back.plist", "<plist><dict><key>1</key>");
    testing_support::LogCapture capture;
    EXPECT_TRUE(data().getBackData().empty());
    EXPECT_TRUE(data().getParticleVector().empty());
    EXPECT_TRUE(data().getPlistMapWithKey("nothing.plist").empty());
    // The path is logged for a file that does not exist as well, so such a line is no proof that
    // the file was found.
    EXPECT_TRUE(capture.contains("パスはsources/nothing.plist"));
    // A packaged file is never moved or rewritten.
    EXPECT_EQ(readText(overrides_ + "sources/back.plist"), "<plist><dict><key>1</key>");
}

TEST_F(DescriptionFilesTest, ColourTableIsReadOncePerProcess) {
    // This first read has to come before the override is written, so that the table is already in
    // memory. The set-up reloads the app-wide tables, which keeps the changed file from affecting
    // other tests.
    EXPECT_EQ(data().getColorCodeData("white"), "FFFFFF");
    writeOverride("color.plist", Value(ValueMap{{"white", Value("eeeeee")}}));
    data().resetAllData(true);
    EXPECT_EQ(data().getColorCodeData("white"), "FFFFFF") << "a reset keeps the app-wide tables";
}

TEST_F(DescriptionFilesTest, ReadOnlyViewsNeverInsertAndAbsentReadEmpty) {
    const std::size_t views = data().getPlistMapWithKey("back.plist").size();
    data().setNowBack(2, ReplaceTypeReload);
    // Counted after switching to view 2 and before its absent parts are asked for; a part added by
    // a read would raise this number.
    const std::size_t keys = data().backDataView().size();
    EXPECT_TRUE(data().supplementsMapView().empty());
    EXPECT_TRUE(data().removeSupplementsMapView().empty());
    EXPECT_TRUE(data().coverNamesView().empty());
    EXPECT_TRUE(data().temporarySupplementsView().empty());
    EXPECT_TRUE(data().otherFlagSupplementsView().empty());
    EXPECT_TRUE(data().particleView().empty());
    EXPECT_TRUE(data().customSupplementsMapView("switch").empty());
    EXPECT_TRUE(data().customSupplementsMapView("bogus").empty());
    EXPECT_EQ(data().backDataView().size(), keys) << "absent parts were not added to the record";

    data().setNowBack(99, ReplaceTypeReload);
    EXPECT_TRUE(data().backDataView().empty());
    EXPECT_TRUE(data().supplementsMapView().empty());
    // The pointer is followed directly, so it must point to an empty list even when the view has
    // no record.
    EXPECT_TRUE(data().sharedTouchDataArray()->empty());
    EXPECT_EQ(data().getPlistMapWithKey("back.plist").size(), views) << "no record was added";

    data().setNowBack(1, ReplaceTypeReload);
    // View 1 has content, which makes this the counterpart of the empty checks above: a function
    // that returned an empty map every time would fail here.
    EXPECT_EQ(data().supplementsMapView().size(), data().getSupplementsMap().size());
    EXPECT_EQ(data().customSupplementsMapView("input"), data().getCustomSupplementsMap("input"));
}

TEST_F(DescriptionFilesTest, SharedTouchAreasOutliveTheCache) {
    data().setNowBack(1, ReplaceTypeReload);
    const ValueVector copy = data().getTouchDataArray();
    // The shared pointer keeps the list alive by itself. The reset then drops the cache and the
    // next read fills it again, so the final comparison shows that the old list was neither freed
    // nor changed.
    const auto shared = data().sharedTouchDataArray();
    ASSERT_EQ(shared->size(), 2u);
    data().resetAllData(false);
    data().getTouchDataArray();  // the cache reads the file again
    EXPECT_EQ(*shared, copy);
}
