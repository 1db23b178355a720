/*
 * Finds a slot by a linear search for its exact, case-sensitive name and reads the matching unit
 * identifier from the settings at each call.
 */
#include "AdConstants.h"

#include <string_view>

#include "engine/platform/Settings.h"

namespace {

// None marks a slot that is known but carries no ad; callers get the same empty string as for an
// unknown name.
enum class PanelUnit { None, First, Second };

struct PanelSlot {
    std::string_view slotName;
    PanelUnit unit;
};

// Within one title prefix, First and Second each occur once, so two slots of a title do not share
// a unit.
constexpr PanelSlot kPanelSlots[] = {
    {"temple_toilet", PanelUnit::First},
    {"temple_jizo", PanelUnit::Second},
    {"temple_shoesbox", PanelUnit::None},
    {"halloween_pumpkin", PanelUnit::First},
    {"halloween_pumpkinup", PanelUnit::Second},
    {"halloween_game", PanelUnit::None},
    {"halloween_gameup", PanelUnit::None},
    {"kidsroom_bed", PanelUnit::First},
    {"kidsroom_bedup", PanelUnit::Second},
    {"kidsroom_blue", PanelUnit::None},
    {"kidsroom_blueup", PanelUnit::None},
    {"tokyo_shelf", PanelUnit::First},
    {"tokyo_shelfup", PanelUnit::Second},
    {"tokyo_drawer", PanelUnit::None},
    {"tokyo_pc", PanelUnit::None},
    {"guesthouse_shelf", PanelUnit::First},
    {"guesthouse_shelfup", PanelUnit::Second},
    {"guesthouse_drawer", PanelUnit::None},
    {"tindlewick_tree", PanelUnit::First},
    {"tindlewick_wood", PanelUnit::Second},
};

}  // namespace

std::string AdConstants::getPanelID(const char* slotName) {
    // Tested first, as comparing a string_view with a null pointer is undefined.
    if (!slotName)
        return {};
    for (const PanelSlot& slot : kPanelSlots) {
        if (slot.slotName != slotName)
            continue;
        // For example, "temple_jizo" is Second and yields the value under kSecondPanelUnitKey,
        // while "temple_shoesbox" yields "".
        switch (slot.unit) {
            case PanelUnit::First:
                return engine::Settings::getInstance()->getString(kFirstPanelUnitKey);
            case PanelUnit::Second:
                return engine::Settings::getInstance()->getString(kSecondPanelUnitKey);
            case PanelUnit::None:
                return {};
        }
    }
    return {};
}
