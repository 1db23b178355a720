/*
 * Joins package and class name with a slash, reading the setting anew each call.
 */
#include "JavaPackage.h"

#include "engine/platform/Settings.h"

std::string JavaPackage::classPath(const char* className) {
    std::string package = engine::Settings::getInstance()->getString(kSettingKey);
    if (package.empty())
        package = ESCAPE_JAVA_PACKAGE;
    return package + "/" + className;
}
