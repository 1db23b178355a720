// One touch area of the view's "touch.plist" or of an item's close-up, read in one place: its
// rectangle, the conditions that refuse a tap with the log line each writes, and the flag and
// item effects of a tap. The view and the close-up read some keys differently; each has its own
// method for those.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

class TouchArea {
public:
    // What the conditions answer: whether the tap is taken, the line the road logs (none when
    // empty) and, on the view, whether the refusal picture and sound follow.
    struct Verdict {
        bool accepted = true;
        std::string logLine;
        bool feedback = false;
    };

    // Reads `area` in place: the map must outlive this reader.
    explicit TouchArea(const engine::ValueMap& area);

    bool has(const char* key) const;
    int number(const char* key) const;
    bool isTrue(const char* key) const;
    const engine::ValueMap& map(const char* key) const;
    const engine::ValueVector& list(const char* key) const;
    // "x", "y", "width" and "height" are fractions of the box's size, from its origin.
    engine::Rect rectIn(const engine::Rect& box) const;
    // A refused area with "touchThrough" lets the search go on to the next one.
    bool touchThrough() const;

    // ---- the view ---------------------------------------------------------------------------
    // The "priorityWarp" of the area wins before any condition while its flag is set.
    bool priorityWarpHolds() const;
    // The seven conditions in their order; the first that refuses decides.
    Verdict onView() const;
    // "enFlagID", when above 0.
    void setFlag() const;
    // "enFlagIDWithOtherFlag" once all its flags are set: its sound and its flag; the item it
    // gives, or 0.
    int setFlagWithOtherFlags() const;
    // "setTemporaryFlags" (else "setTemporaryFlag"), then "setOtherFlag".
    void setTemporaryAndOtherFlags() const;
    // The selected item used up by "needItemIDs" unless retained, "removeItemIDs", then the items
    // of a fulfilled "retainItemWithFlag".
    void useItems() const;

    // ---- the close-up -----------------------------------------------------------------------
    // "needAngles" against the close-up's angle, then the selected item against "change".
    Verdict onCloseUp(int angle) const;
    // The effects of "change": the selected item used up unless its own record keeps it, the
    // flag, then the shown item exchanged for the new one (or the new one added beside it). The
    // new item, or none when "change" gives none.
    std::optional<int> exchangeItems() const;

    // An empty list counts as all set; a flag ID below 1 is never set.
    static bool allFlagsSet(const engine::ValueVector& flagIDs);
    static bool listHolds(const engine::ValueVector& list, int value);

private:
    // A temporary or other flag named under `key` whose value its "values" do not hold.
    bool flagValueRefused(const char* key, bool otherFlag) const;
    static void useSelectedItemOnCloseUp();

    const engine::ValueMap& area_;
};
