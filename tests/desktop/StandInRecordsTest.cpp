// The stand-ins that record what the game asked of them (the Java side, the ad kits, the
// runner's sound) keep only their latest calls: the runner plays for hours and never reads them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/Utils/JavaPackage.h"
#include "Classes/Utils/NativeBridge.h"
#include "Classes/Utils/adkit/ADFMovieNative.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/jni/JniHelper.h"
#include "platform/desktop/StandInJavaSide.h"

namespace {

TEST(StandInRecords, ALongRunKeepsOnlyTheLatestCalls) {
    std::string error;
    ASSERT_TRUE(desktop::StandInJavaSide::start("en-US", error)) << error;
    const std::string recorder = JavaPackage::classPath("Recorder");
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(recorder, "reset", "()V"));
    engine::RecordingAudioBackend sound;
    Adfurikun::ADFMovieNative::resetForTesting();

    struct Case {
        const char* name;
        std::size_t kept;
        std::function<void(const std::string&)> call;
        std::function<std::vector<std::string>()> recorded;  // each call's text, oldest first
    };
    const Case cases[] = {
        {"the Java side", 1024, [](const std::string& text) { NativeBridge::openUrl(text.c_str()); },
         [&recorder] {
             return engine::JniHelper::callStaticStringArrayMethod(recorder, "drain", "()[Ljava/lang/String;")
                 .value_or(std::vector<std::string>{});
         }},
        {"the ad kit", Adfurikun::KitRegistry<Adfurikun::ADFMovieNativeDelegate>::KEPT_REQUESTS,
         [](const std::string& text) { Adfurikun::ADFMovieNative::load(text.c_str()); },
         [] { return Adfurikun::ADFMovieNative::drainRequests(); }},
        {"the runner's sound", engine::RecordingAudioBackend::KEPT_CALLS,
         [&sound](const std::string& text) { sound.playEffect(text, false, 1, 0, 1); },
         [&sound] { return sound.playedEffects(); }},
    };
    constexpr std::size_t kMore = 10;
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.kept + kMore; ++i)
            c.call("call" + std::to_string(i));
        const std::vector<std::string> recorded = c.recorded();
        ASSERT_EQ(recorded.size(), c.kept) << c.name;
        EXPECT_TRUE(recorded.front().ends_with("call" + std::to_string(kMore)))
            << c.name << ": " << recorded.front();
        EXPECT_TRUE(recorded.back().ends_with("call" + std::to_string(c.kept + kMore - 1)))
            << c.name << ": " << recorded.back();
    }
}

}  // namespace
