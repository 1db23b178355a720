// The bridges' tests on the stand-in Java side: tables of the Java calls a bridge makes, firing
// the stand-ins' native callbacks, the missing-method package and the assertion it raises.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "tests/support/JavaSide.h"

namespace bridges_test {

using testing_support::drainJavaCalls;
using testing_support::setJavaAnswer;
using testing_support::standInClass;

// Points the bridges at the package whose classes lack every method.
void useEmptyJavaPackage();

// Fires a stand-in's native callback through its static fire helper.
template <class... Args>
void fireFromJava(const char* className, const char* helper, const char* signature, const Args&... args) {
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(standInClass(className), helper, signature, args...))
        << className << "." << helper << signature;
}

using JavaCalls = std::vector<std::string>;

// One row of a bridge's table: a C++ call and the exact Java calls it must make.
struct JavaCallCase {
    const char* name;
    std::function<void()> call;
    JavaCalls expected;
};
void expectJavaCalls(const JavaCallCase& row);

// Runs a call that must raise the engine assertion; answers the assertion's text, or fails the
// test (naming the row) and answers "" when none came.
std::string assertionText(const char* name, const std::function<void()>& call);

// Runs what was posted to the engine's main thread (this thread), as the next frame would.
void runMainThreadQueue();

// A fresh stand-in side, default settings, and no Java exception left behind.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace bridges_test
