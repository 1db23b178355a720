/*
 * Starts the embedded JVM through a global test environment and talks to its Recorder class by
 * static JNI calls. A test sets answers, lets the game call Java, then drains the recorded calls
 * as strings.
 */
#include "JavaSide.h"

#include <gtest/gtest.h>

#include "engine/jni/JniHelper.h"

namespace testing_support {

namespace {

// One JVM per process: a JVM cannot be made again once destroyed. -Xcheck:jni makes the JVM
// report every JNI misuse.
class JavaEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(engine::JniHelper::createEmbeddedJavaVM({
            "-Djava.class.path=" ESCAPE_STANDINS_JAR,
            "-Descape.gameLibrary=" ESCAPE_GAME_LIBRARY,
            "-Xcheck:jni",
        }));
    }
};

// This initializer runs before main, so the environment is registered by the time the tests start.
// The test framework owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const javaEnvironment =
    ::testing::AddGlobalTestEnvironment(new JavaEnvironment);

}  // namespace

std::string standInClass(const char* className) {
    return std::string(ESCAPE_JAVA_PACKAGE) + "/" + className;
}

std::vector<std::string> drainJavaCalls() {
    // A failed call gives a marker entry instead of an empty list, which would look like "nothing
    // was called".
    return engine::JniHelper::callStaticStringArrayMethod(standInClass("Recorder"), "drain",
                                                          "()[Ljava/lang/String;")
        .value_or(std::vector<std::string>{"<Recorder.drain missing>"});
}

void setJavaAnswer(const std::string& method, const std::string& value) {
    // A failed assertion returns from this function alone; the calling test goes on, marked as
    // failed.
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(
        standInClass("Recorder"), "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V", method, value))
        << "Recorder.setAnswer " << method;
}

bool resetJavaSide() {
    return engine::JniHelper::callStaticVoidMethod(standInClass("Recorder"), "reset", "()V");
}

}  // namespace testing_support
