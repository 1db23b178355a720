/*
 * Starts the embedded JVM for the desktop programs and logs the outcome. The language tag travels
 * as a system property among the start options, so it counts just for the call that starts the
 * JVM.
 */
#include "platform/desktop/StandInJavaSide.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace desktop {

bool StandInJavaSide::start(const std::string& languageTag) {
    // With a JVM already up, the call succeeds without looking at languageTag; a different
    // language needs a new process.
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
        engine::log(
            "desktop: the stand-in Java side did not start (%s); bridge calls answer as if "
            "their Java methods were missing",
            ESCAPE_STANDINS_JAR);
        return false;
    }
    engine::log("desktop: the stand-in Java side is running (%s)", ESCAPE_STANDINS_JAR);
    return true;
}

}  // namespace desktop
