/*
 * Holds the shared set-up and helpers of the bridge tests. Tests start from cleared settings and a
 * reset Java side, and end with a check that no Java exception is pending.
 */
#include "BridgeFixture.h"

#include <stdexcept>

#include "JavaPackage.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

namespace bridges_test {

void useEmptyJavaPackage() {
    // The choice lasts until the settings are cleared, which TearDown does and some tests do
    // midway to get the normal classes back.
    engine::Settings::getInstance()->set(JavaPackage::kSettingKey, ESCAPE_JAVA_EMPTY_PACKAGE);
}

void expectJavaCalls(const JavaCallCase& row) {
    row.call();
    EXPECT_EQ(drainJavaCalls(), row.expected) << row.name;
}

// The engine assertion reaches the tests as a std::runtime_error; an exception of another type
// passes through and fails the test.
std::string assertionText(const char* name, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    ADD_FAILURE() << name << " did not assert";
    return {};
}

void runMainThreadQueue() {
    engine::Director::getInstance()->getScheduler()->runFunctionsPostedToMainThread();
}

void BridgeTest::SetUp() {
    engine::Settings::getInstance()->clearForTesting();
    ASSERT_NE(engine::JniHelper::getEnv(), nullptr);
    ASSERT_TRUE(testing_support::resetJavaSide());
}

void BridgeTest::TearDown() {
    JNIEnv* env = engine::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    engine::Settings::getInstance()->clearForTesting();
    // Functions still queued may hold references to a finished test's locals, so they are dropped
    // unrun.
    engine::Director::getInstance()->getScheduler()->removeAllFunctionsToBePerformedInMainThread();
}

}  // namespace bridges_test
