#include "platform/desktop/StandInJavaSide.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace desktop {

bool StandInJavaSide::start(const std::string& languageTag, std::string& error) {
    if (engine::JniHelper::getJavaVM())
        return true;
    const std::vector<std::string> options = {
        "-Djava.class.path=" ESCAPE_STANDINS_JAR,
        "-Descape.gameLibrary=" ESCAPE_GAME_LIBRARY,
        "-Descape.answer.getCurrentLanguage=" + languageTag,
        // The window and the runner keep their own handling of Ctrl-C and termination.
        "-Xrs",
    };
    if (!engine::JniHelper::createEmbeddedJavaVM(options)) {
        error = "no Java side: the Java VM for the stand-ins (" ESCAPE_STANDINS_JAR ") did not start";
        return false;
    }
    engine::log("desktop: the stand-in Java side is running (%s)", ESCAPE_STANDINS_JAR);
    return true;
}

}  // namespace desktop
