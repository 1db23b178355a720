/*
 * Drives the Java half of the bridge tests: a gtest environment starts one embedded JVM, and the
 * helpers reach a Recorder class in it through engine::JniHelper. A test may prime answers with
 * setJavaAnswer, then runs native code and compares the strings drainJavaCalls returns.
 * BridgeTest::SetUp resets settings and recorder, and TearDown clears settings and queued
 * main-thread functions, so neither leaks into the next test.
 */
#include "JavaSide.h"

#include <stdexcept>

#include "JavaPackage.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

namespace bridges_test {

namespace {

// One JVM per process: a JVM cannot be made again once destroyed.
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

// gtest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const javaEnvironment =
    ::testing::AddGlobalTestEnvironment(new JavaEnvironment);

}  // namespace

std::string standInClass(const char* className) {
    return std::string(ESCAPE_JAVA_PACKAGE) + "/" + className;
}

std::vector<std::string> drainJavaCalls() {
    // A failed call yields one marker entry, not an empty list, so a broken recorder cannot pass
    // for "no calls made".
    return engine::JniHelper::callStaticStringArrayMethod(standInClass("Recorder"), "drain",
                                                          "()[Ljava/lang/String;")
        .value_or(std::vector<std::string>{"<Recorder.drain missing>"});
}

void setJavaAnswer(const std::string& method, const std::string& value) {
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(
        standInClass("Recorder"), "setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V", method, value));
}

// Only the setting changes; standInClass uses a fixed package, so the helpers here still find
// Recorder.
void useEmptyJavaPackage() {
    engine::Settings::getInstance()->set(JavaPackage::kSettingKey, ESCAPE_JAVA_EMPTY_PACKAGE);
}

void expectJavaCalls(const JavaCallCase& row) {
    row.call();
    EXPECT_EQ(drainJavaCalls(), row.expected) << row.name;
}

std::string assertionText(const char* name, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    // Reached only when the call returned normally; exceptions of other types pass through to
    // gtest.
    ADD_FAILURE() << name << " did not assert";
    return {};
}

void runMainThreadQueue() {
    engine::Director::getInstance()->getScheduler()->runFunctionsPostedToMainThread();
}

void BridgeTest::SetUp() {
    engine::Settings::getInstance()->clearForTesting();
    ASSERT_NE(engine::JniHelper::getEnv(), nullptr);
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(standInClass("Recorder"), "reset", "()V"));
}

void BridgeTest::TearDown() {
    JNIEnv* env = engine::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    engine::Settings::getInstance()->clearForTesting();
    engine::Director::getInstance()->getScheduler()->removeAllFunctionsToBePerformedInMainThread();
}

}  // namespace bridges_test
