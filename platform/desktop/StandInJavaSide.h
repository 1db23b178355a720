// The Java side of the desktop programs: one embedded JVM running the stand-in bridge classes,
// which load the game library for its native callbacks and answer as a phone set to the
// runner's language would. A JVM starts once per process; later calls keep the running one.
#pragma once

#include <string>

namespace desktop {

class StandInJavaSide {
public:
    // False, with one log line, when the JVM cannot start: the bridges then give the answers
    // they give for a missing method.
    static bool start(const std::string& languageTag);
};

}  // namespace desktop
