/*
 * Checks how EscapeDataManager turns a title's catalogue entry into a condition, a date field or
 * text, a playable flag and an ad link. A case either reads the fixture's own catalogue or swaps
 * in a single title through useTitle, then moves the clock with setNow and asks by index. The
 * manager is a singleton and the clock and settings are shared too, so each case has to set what
 * it depends on before it asks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "DataFixture.h"
#include "EscapeDataManager.h"
#include "engine/platform/Device.h"
#include "engine/platform/Plist.h"
#include "engine/platform/Settings.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

class TitleConditionTest : public DataTest {
protected:
    EscapeDataManager& titles() { return *EscapeDataManager::getInstance(); }

    // The three fields are stored as texts, so most cases also cover the reading of numbers from
    // strings. The "integer fields" case in DateBands builds its maps by hand to cover real
    // integers.
    static Value date(int year, int month, int day) {
        return Value(ValueMap{{"year", Value(std::to_string(year))},
                              {"month", Value(std::to_string(month))},
                              {"day", Value(std::to_string(day))}});
    }

    // A catalogue of one title with these dates, read anew.
    void useTitle(Value video, Value release, const char* type = nullptr) {
        ValueMap title{{"file_name", Value("christmas")},
                       {"title_version", Value("1")},
                       {"playable_video", std::move(video)},
                       {"release_date", std::move(release)}};
        // Without a type the key is left out altogether, so the title is judged as one that never
        // had a type.
        if (type)
            title["type"] = Value(type);
        writeOverride("Version/version.plist",
                      Value(ValueMap{{"TitleInfo", Value(ValueVector{Value(std::move(title))})}}));
        titles().reloadCatalogueForTesting();
    }
};

}  // namespace

TEST_F(TitleConditionTest, DateBands) {
    struct Case {
        const char* name;
        Value video;
        Value release;
        int year, month, day;  // today
        TitleCondition expected;
    };
    // The release day counts as the first of five new days. A release on 30 May is new on 30 and
    // 31 May and on 1, 2 and 3 June, and is merely released from 4 June. From 28 December the
    // fifth day after is 2 January. From 26 February 2020 it is 2 March, because that February has
    // 29 days. The video date is tested first: with the video on 10 March and the release on 1
    // March, 9 March is still before the video, and on the 10th the new period has already run
    // out.
    const Case cases[] = {
        {"before the video date", date(2017, 5, 20), date(2017, 5, 30), 2017, 5, 19,
         TitleConditionBeforeVideo},
        {"on the video date", date(2017, 5, 20), date(2017, 5, 30), 2017, 5, 20, TitleConditionBeforeRelease},
        {"on the release date", date(2017, 5, 20), date(2017, 5, 30), 2017, 5, 30, TitleConditionNew},
        {"fourth day after", date(2017, 5, 20), date(2017, 5, 30), 2017, 6, 3, TitleConditionNew},
        {"fifth day after", date(2017, 5, 20), date(2017, 5, 30), 2017, 6, 4, TitleConditionReleased},
        {"new period across the year, still new", date(2017, 12, 1), date(2017, 12, 28), 2018, 1, 1,
         TitleConditionNew},
        {"new period across the year, over", date(2017, 12, 1), date(2017, 12, 28), 2018, 1, 2,
         TitleConditionReleased},
        {"leap day in the new period", date(2020, 2, 1), date(2020, 2, 26), 2020, 3, 1, TitleConditionNew},
        {"video after release, before the video", date(2018, 3, 10), date(2018, 3, 1), 2018, 3, 9,
         TitleConditionBeforeVideo},
        {"video after release, on the video date", date(2018, 3, 10), date(2018, 3, 1), 2018, 3, 10,
         TitleConditionReleased},
        {"video after release, new", date(2018, 3, 3), date(2018, 3, 1), 2018, 3, 4, TitleConditionNew},
        {"integer fields", Value(ValueMap{{"year", Value(2017)}, {"month", Value(5)}, {"day", Value(20)}}),
         Value(ValueMap{{"year", Value(2017)}, {"month", Value(5)}, {"day", Value(30)}}), 2017, 5, 25,
         TitleConditionBeforeRelease},
    };
    for (const Case& c : cases) {
        useTitle(c.video, c.release);
        // Noon keeps the case well away from midnight. The second query, 11 hours and 59 minutes
        // later, must give the same answer, so the time of day may not leak into the comparison of
        // dates.
        setNow(localNoon(c.year, c.month, c.day));
        EXPECT_EQ(titles().getReleaseTitleCondition(0), c.expected) << c.name;
        // Late in the evening is the same day.
        setNow(localNoon(c.year, c.month, c.day) + 11 * 3600 + 59 * 60);
        EXPECT_EQ(titles().getReleaseTitleCondition(0), c.expected) << c.name << " (23:59)";
    }
}

// Fields at the ends of the int range: the five days and the month carry saturate, and the date
// numbers keep their order (far past or far future) instead of wrapping round.
TEST_F(TitleConditionTest, DamagedDateFieldsSaturate) {
    // Takes texts instead of numbers, so the extreme values reach the manager in the same form as
    // ordinary catalogue fields.
    const auto release = [](const char* year, const char* month, const char* day) {
        return Value(ValueMap{{"year", Value(year)}, {"month", Value(month)}, {"day", Value(day)}});
    };
    struct Case {
        const char* name;
        Value release;
        TitleCondition expected;
    };
    // The expected value shows on which side of today the damaged date must land. A day of
    // 2147483647 stays in the far future, hence before release, while a month of -2147483648 lies
    // so far back that the new period is long over.
    const Case cases[] = {
        {"largest day", release("2017", "5", "2147483647"), TitleConditionBeforeRelease},
        {"largest month", release("2017", "2147483647", "1"), TitleConditionBeforeRelease},
        {"smallest month", release("2017", "-2147483648", "1"), TitleConditionReleased},
        {"largest year", release("2147483647", "12", "31"), TitleConditionBeforeRelease},
        {"smallest year", release("-2147483648", "1", "1"), TitleConditionReleased},
        {"smallest day", release("2017", "5", "-2147483648"), TitleConditionReleased},
    };
    // On 1 June the video date of 20 May has passed in each case, so the damaged release date
    // alone decides the result.
    setNow(localNoon(2017, 6, 1));
    for (const Case& c : cases) {
        useTitle(date(2017, 5, 20), c.release);
        EXPECT_EQ(titles().getReleaseTitleCondition(0), c.expected) << c.name;
    }
    useTitle(date(2017, 5, 20), release("2017", "5", "2147483647"));
    // Adding five days to 2147483647 would overflow a signed int, which is undefined behaviour in
    // C++. The sum has to stop at INT_MAX.
    EXPECT_EQ(titles().getIntDate(0, "not_played", "day"), INT_MAX);
}

TEST_F(TitleConditionTest, TypesOfTitles) {
    // On this day the remake has not reached its video date, so its type result and its date
    // result differ and the checks below can tell which one was used.
    setNow(localNoon(2017, 1, 1));
    // The fixture: 0 ordinary, 1 "ad", 2 "remake".
    EXPECT_EQ(titles().getTypeTitleCondition(0), TitleConditionNone);
    EXPECT_EQ(titles().getTypeTitleCondition(1), TitleConditionAd);
    EXPECT_EQ(titles().getReleaseTitleCondition(1), TitleConditionAd) << "an ad title skips its dates";
    EXPECT_EQ(titles().getTypeTitleCondition(2), TitleConditionRemake);
    EXPECT_EQ(titles().getReleaseTitleCondition(2), TitleConditionBeforeVideo)
        << "a remake is judged by dates";
    useTitle(date(2017, 5, 20), date(2017, 5, 30), "Ad");
    EXPECT_EQ(titles().getTypeTitleCondition(0), TitleConditionNone) << "the text must match exactly";
}

TEST_F(TitleConditionTest, DateFieldsAndTexts) {
    // The capture has to exist before the first query, because the log line looked for further
    // down is written while not_played is being read.
    testing_support::LogCapture capture;
    EXPECT_EQ(titles().getIntDate(0, "release_date", "day"), 30);
    // The not_played date answers from the release date with five added to the day: 30 is read and
    // 35 returned. Nothing is carried into the month at this point.
    EXPECT_EQ(titles().getIntDate(0, "not_played", "day"), 35);
    EXPECT_EQ(titles().getIntDate(0, "not_played", "month"), 5) << "only the day gets the five days";
    // An unknown field and an unknown date key both give 0 instead of failing, so a caller cannot
    // tell a missing date from a stored zero.
    EXPECT_EQ(titles().getIntDate(0, "playable_video", "hour"), 0);
    EXPECT_EQ(titles().getIntDate(0, "unknown", "year"), 0);
    EXPECT_TRUE(capture.contains(
        "タイトルはchristmas::コンディションキー::not_played:デートキー:day取得30:::return:35"));
    EXPECT_EQ(titles().getDateString(0, "release_date"), "05/30");
    // The text is built from the same uncarried numbers, so it reads 05/35 and not 06/04.
    EXPECT_EQ(titles().getDateString(0, "not_played"), "05/35");
}

TEST_F(TitleConditionTest, AppVersionAndStoreLinks) {
    struct Case {
        const char* app;
        int index;
        bool playable;
    };
    // For title 0 the limit falls between 1.1 and 1.2: versions 1.2, 1.2.1 and 2 may play it,
    // while 1.1 and the unreadable "abc" may not. Index 3 lies past the three fixture titles and
    // is refused even for app 9.9.
    const Case cases[] = {
        {"1.2", 0, true}, {"1.1", 0, false}, {"1.2.1", 0, true}, {"2", 0, true},    {"1.2", 1, false},
        {"1.3", 1, true}, {"1.9", 2, true},  {"1.05", 2, false}, {"abc", 0, false}, {"9.9", 3, false},
    };
    for (const Case& c : cases) {
        writeText(overrides_ + "settings.plist",
                  engine::Plist::serialize(ValueMap{{engine::Device::kAppVersionKey, Value(c.app)}}));
        // A failed load ends the test here, since the queries that follow would otherwise be
        // judged against the version of the case before.
        ASSERT_TRUE(engine::Settings::getInstance()->loadFromFile(overrides_ + "settings.plist"));
        EXPECT_EQ(titles().canPlayTitleOnAppVersion(c.index), c.playable)
            << "app " << c.app << " title " << c.index;
    }
    testing_support::LogCapture capture;
    EXPECT_EQ(titles().getAdUrl(1), "https://play.google.com/store/apps/details?id=example.guesthouse");
    EXPECT_EQ(titles().getAdUrl(0), "");
    EXPECT_TRUE(capture.contains("広告ではないので、URLはありません。"));
    // This replaces the fixture's catalogue, so the ad is now at index 0 and the fixture's links
    // had to be checked first. The two empty results differ only in the log: one title is no ad,
    // the other is an ad without a link.
    useTitle(date(2017, 5, 20), date(2017, 5, 30), "ad");
    EXPECT_EQ(titles().getAdUrl(0), "");
    EXPECT_TRUE(capture.contains("広告であるが、URLキーがありません。"));
}

// Where clocks jump at midnight the calendar still counts whole days: the five days of a title
// released on the switch day end on the fifth day after it, not one day early or late.
TEST_F(TitleConditionTest, DaylightSavingDoesNotMoveTheNewPeriod) {
    // The text is copied because setenv may invalidate the pointer that getenv returned. After
    // that the pointer only tells whether TZ was set at all.
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "America/Sao_Paulo", 1);  // 2017-10-15 began at 01:00
    ::tzset();
    // In this zone 15 October lasts 23 hours, so from its start to the start of the 20th there are
    // 119 hours and not 120. A count of whole 24-hour blocks between the two would come out one
    // day short.
    useTitle(date(2017, 10, 1), date(2017, 10, 15));
    struct Case {
        int day;
        TitleCondition expected;
    };
    const Case cases[] = {{14, TitleConditionBeforeRelease},
                          {15, TitleConditionNew},
                          {19, TitleConditionNew},
                          {20, TitleConditionReleased}};
    for (const Case& c : cases) {
        setNow(localNoon(2017, 10, c.day));
        EXPECT_EQ(titles().getReleaseTitleCondition(0), c.expected) << "October " << c.day;
    }
    // TZ belongs to the whole process, so later tests would run in the wrong zone if it stayed
    // changed. The loop above uses EXPECT, which lets the test go on, so a failed case still
    // reaches this point.
    if (previous)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
