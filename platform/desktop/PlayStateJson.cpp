/*
 * Renders a DataManager's state as a run of JSON members, to be spliced into the object that
 * PlayStateReport::describe builds. install hands over a callback that calls write for each
 * report, so a report shows the state of its own moment. Lists and maps are turned into JSON by
 * small helpers, and texts and names go through PlayStateReport::quoted.
 */
#include "platform/desktop/PlayStateJson.h"

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Classes/DataManager.h"
#include "platform/desktop/PlayStateReport.h"

namespace desktop {

namespace {

// Only the name is quoted here; json has to be valid JSON already.
std::string member(const char* name, const std::string& json) {
    return PlayStateReport::quoted(name) + ": " + json;
}

// {3, 5} becomes "[3, 5]" and an empty list "[]".
std::string intList(const std::vector<int>& numbers) {
    std::string json = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i)
        json += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
    return json + "]";
}

// Text keys to the ints their decimal texts hold.
std::string intMap(const engine::ValueMap& flags) {
    std::string json = "{";
    bool first = true;
    for (const auto& [key, value] : flags) {
        json += (first ? "" : ", ") + PlayStateReport::quoted(key) + ": " + std::to_string(value.asInt());
        first = false;
    }
    return json + "}";
}

// The flag IDs that the game reads as set, ascending: a key read the way the game reads IDs,
// kept when the game's own query answers true for it.
std::vector<int> setFlagIDs(DataManager& state) {
    // The set sorts the IDs and lists an ID once even when two keys read as the same number.
    std::set<int> ids;
    for (const auto& entry : state.getEnableFlags()) {
        const int64_t id = engine::parseLeadingInteger(entry.first);
        // The range is tested in 64 bits before the cast, so a number too large for an int cannot
        // turn into another flag's ID.
        if (id >= 1 && id <= std::numeric_limits<int>::max() &&
            state.getEnableFlagWithFlagID(static_cast<int>(id)))
            ids.insert(static_cast<int>(id));
    }
    return {ids.begin(), ids.end()};
}

}  // namespace

std::string PlayStateJson::write(DataManager& state) {
    const std::string members[] = {
        member("nowBack", std::to_string(state.getNowBack())),
        member("items", intList(state.getItems())),
        member("selectedItemID", std::to_string(state.getSelectedItemID())),
        member("showingItemID", std::to_string(state.getShowingItemID())),
        member("flags", intList(setFlagIDs(state))),
        member("temporaryFlags", intMap(state.getTemporaryFlags())),
        member("otherFlags", intMap(state.getOtherFlags())),
        member("passcode", PlayStateReport::quoted(state.getPasscode())),
        member("minigameCount", std::to_string(state.getFoundMysteryCount())),
        member("recordTime", std::to_string(state.getRecordData(RecordTypeStart).asInt64())),
        member("recordHint", std::to_string(state.getRecordData(RecordTypeHint).asInt())),
    };
    std::string json;
    // json is empty only before the first part, so no comma leads the text.
    for (const std::string& part : members)
        json += (json.empty() ? "" : ", ") + part;
    return json;
}

void PlayStateJson::install() {
    // Nothing is captured: the shared manager is looked up when a report is written, not when the
    // writer is installed.
    PlayStateReport::setPlayStateWriter([] { return write(*DataManager::sharedManager()); });
}

}  // namespace desktop
