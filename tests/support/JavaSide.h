// The stand-in Java side in the one embedded JVM of a test program: its classes, the calls it
// recorded, the answers it gives. Linking this starts the JVM before the first test; only the
// suites that reach Java link it (library escape_test_java_side).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// "package/ClassName" in the stand-in package (the build setting).
std::string standInClass(const char* className);

// The calls the stand-ins recorded since the last drain, as "method|argument|...".
std::vector<std::string> drainJavaCalls();

// What the stand-in answers for a method from now on.
void setJavaAnswer(const std::string& method, const std::string& value);

// Forgets every recorded call and answer; false when the stand-in side cannot be reached.
bool resetJavaSide();

}  // namespace testing_support
