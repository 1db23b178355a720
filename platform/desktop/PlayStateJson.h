// The game's play state as the members of the runner's state line: the current view, held
// items, selection, the three kinds of flags, passcode, minigame progress and play records.
// Reads only: asking never changes the play state or writes a save file.
#pragma once

#include <string>

class DataManager;

namespace desktop {

class PlayStateJson {
public:
    // "\"nowBack\": 1, \"items\": [...], ..." without braces, in the order of the state line.
    static std::string write(DataManager& state);
    // Lets the state line report the game's play state (DataManager::sharedManager()).
    static void install();
};

}  // namespace desktop
