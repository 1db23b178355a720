// The Java side of the desktop programs: one embedded JVM running the stand-in bridge classes,
// which load the game library for its native callbacks and answer as a phone set to the
// runner's language would. A JVM starts once per process; later calls keep the running one.
#pragma once

#include <string>

namespace desktop {

class StandInJavaSide {
public:
    // False, with `error` saying why, when the JVM cannot start. The programs then stop: without
    // a Java side the game's bridges would take their missing-method roads, some of which stop
    // the process by design, so nothing they showed would be what a phone shows.
    static bool start(const std::string& languageTag, std::string& error);
};

}  // namespace desktop
