/*
 * Tests BannerBridge as a thin layer over Java. Tables pair each C++ call with the exact Java
 * calls it must make, with the fixture's helpers running the rows. Further tests cover the one
 * value that comes back, the banner height, and what happens when the Java methods are missing. In
 * that case the operations raise the engine assertion while the height answers zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BannerBridge.h"
#include "BridgeFixture.h"
#include "engine/platform/Settings.h"

using bridges_test::assertionText;
using bridges_test::BridgeTest;
using bridges_test::drainJavaCalls;
using bridges_test::expectJavaCalls;
using bridges_test::JavaCallCase;
using bridges_test::setJavaAnswer;
using bridges_test::useEmptyJavaPackage;
using Calls = bridges_test::JavaCalls;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BannerBridgeCalls : public BridgeTest {};

TEST_F(BannerBridgeCalls, EachOperationMakesExactlyItsJavaCall) {
    engine::Settings::getInstance()->set(BannerBridge::kApplicationIdKey,
                                         "ca-app-pub-0000000000000000~1111111111");
    // The position crosses as a boolean, true for the bottom and false for the top. The integer
    // behind it is 0 when the caller leaves it out, as the two Adx rows show, and 7 where it is
    // given.
    const JavaCallCase cases[] = {
        {"configure sends the application id setting",
         [] { BannerBridge::configure(); },
         {"configure|ca-app-pub-0000000000000000~1111111111"}},
        {"Adx bottom",
         [] { BannerBridge::createBanner("unit/1", BannerTypeAdx, BannerPositionBottom); },
         {"createAdxBanner|unit/1|true|0"}},
        {"Adx top",
         [] { BannerBridge::createBanner("unit/1", BannerTypeAdx, BannerPositionTop); },
         {"createAdxBanner|unit/1|false|0"}},
        {"AdMob with the integer",
         [] { BannerBridge::createBanner("unit/2", BannerTypeAdmob, BannerPositionBottom, 7); },
         {"createAdmobBanner|unit/2|true|7"}},
        {"removeBanner(id)", [] { BannerBridge::removeBanner("unit/1"); }, {"removeBanner|unit/1"}},
        {"removeBanner()", [] { BannerBridge::removeBanner(); }, {"removeBanner"}},
        {"getBannerHeight", [] { BannerBridge::getBannerHeight(); }, {"getBannerHeight"}},
        {"createNativeAd floats in order",
         [] {
             // The four floats cross as x, y, width and height with their decimals kept. Four
             // different values make a swapped pair visible.
             BannerBridge::createNativeAd("panel", engine::Vec2(10.7f, 20.2f), engine::Size(300.9f, 250.5f));
         },
         {"createNativeAd|panel|10.7|20.2|300.9|250.5"}},
        {"showPanelAd", [] { BannerBridge::showPanelAd("panel"); }, {"showPanelAd|panel"}},
        {"hidePanelAd", [] { BannerBridge::hidePanelAd("panel"); }, {"hidePanelAd|panel"}},
        {"hideAllPanelAd", [] { BannerBridge::hideAllPanelAd(); }, {"hideAllPanelAd"}},
        {"movie native operations do nothing",
         [] {
             // The expected list is empty, so a single Java call from any of these four operations
             // would fail the row.
             BannerBridge::configureMovieNative();
             BannerBridge::loadingMovieNativeAd();
             BannerBridge::showMovieNativeAd(engine::Vec2(1, 2), engine::Size(3, 4));
             BannerBridge::hideMovieNativeAd();
         },
         {}},
    };
    for (const JavaCallCase& c : cases)
        expectJavaCalls(c);
}

TEST_F(BannerBridgeCalls, BannerHeightComesFromJava) {
    struct Case {
        const char* javaFloat;
        float expected;
    };
    const Case cases[] = {{"50", 50.0f}, {"90.5", 90.5f}, {"0", 0.0f}};
    for (const Case& c : cases) {
        // The answer is given as text and comes back as a float; 90.5 would show a height cut to a
        // whole number.
        setJavaAnswer("getBannerHeight", c.javaFloat);
        EXPECT_FLOAT_EQ(BannerBridge::getBannerHeight(), c.expected) << c.javaFloat;
    }
}

TEST_F(BannerBridgeCalls, MissingMethodsAssertButTheHeightAnswersZero) {
    useEmptyJavaPackage();
    // A missing method gives a usable height of zero here, so a layout that asks for it can go on.
    EXPECT_FLOAT_EQ(BannerBridge::getBannerHeight(), 0.0f);

    struct AssertCase {
        const char* name;
        std::function<void()> call;
        const char* function;
    };
    // Each row names the C++ function expected in the assertion text. The type value 2 lies
    // outside the two types used above and must assert in createBanner as well.
    const AssertCase cases[] = {
        {"configure", [] { BannerBridge::configure(); }, "configure"},
        {"createBanner", [] { BannerBridge::createBanner("u", BannerTypeAdx, BannerPositionTop); },
         "createBanner"},
        {"unknown banner type",
         [] { BannerBridge::createBanner("u", static_cast<BannerType>(2), BannerPositionTop); },
         "createBanner"},
        {"removeBanner(id)", [] { BannerBridge::removeBanner("u"); }, "removeBanner"},
        {"removeBanner()", [] { BannerBridge::removeBanner(); }, "removeBanner"},
        {"createNativeAd", [] { BannerBridge::createNativeAd("p", engine::Vec2(), engine::Size()); },
         "createNativeAd"},
        {"showPanelAd", [] { BannerBridge::showPanelAd("p"); }, "showPanelAd"},
        {"hidePanelAd", [] { BannerBridge::hidePanelAd("p"); }, "hidePanelAd"},
        {"hideAllPanelAd", [] { BannerBridge::hideAllPanelAd(); }, "hideAllPanelAd"},
    };
    for (const AssertCase& c : cases) {
        // Three parts of the text are checked: the source path, the failed condition and the
        // function. The last one tells the rows apart, because the first two are the same for all
        // of them.
        const std::string what = assertionText(c.name, c.call);
        EXPECT_NE(what.find("Classes/Utils/BannerBridge"), std::string::npos) << c.name << ": " << what;
        EXPECT_NE(what.find(std::string("false in ")), std::string::npos) << c.name << ": " << what;
        EXPECT_NE(what.find(c.function), std::string::npos) << c.name << ": " << what;
    }
}

TEST_F(BannerBridgeCalls, UnknownBannerTypeCallsNoJavaMethod) {
    // The normal Java package is in use here, so the assertion comes from the unknown type and not
    // from a missing method. The returned text is not needed, since assertionText itself fails the
    // test when nothing is raised.
    assertionText("unknown banner type",
                  [] { BannerBridge::createBanner("u", static_cast<BannerType>(5), BannerPositionBottom); });
    EXPECT_EQ(drainJavaCalls(), Calls{});
}
