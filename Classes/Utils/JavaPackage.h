// Where the app's Java bridge classes live. The package is a build setting, which also names
// the native callbacks the game library exports; the "JavaPackage" setting can point the calls
// at another package (the tests' package of classes without methods).
#pragma once

#include <string>

class JavaPackage {
public:
    static constexpr const char* kSettingKey = "JavaPackage";

    // "package/ClassName", from the setting when it is not empty, else the build setting.
    static std::string classPath(const char* className);
};

// The exported name of a native callback of a bridge class: Java_<mangled package>_<class>_<method>.
#define ESCAPE_JNI_CONCAT_PARTS(a, b) a##b
#define ESCAPE_JNI_CONCAT(a, b) ESCAPE_JNI_CONCAT_PARTS(a, b)
#define ESCAPE_JNI_EXPORT(className, method) ESCAPE_JNI_CONCAT(ESCAPE_JNI_PREFIX, className##_##method)
