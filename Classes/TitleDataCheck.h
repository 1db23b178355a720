// Tells which file and key of the title's data hold a value of another kind than the game reads
// there. Wherever it is read, such a value reads as the engine's conversions make it (mostly 0,
// "", an empty map or list), so a damaged title would otherwise leave no trace; the check
// changes nothing.
#pragma once

#include <string>

#include "engine/base/Value.h"

class TitleDataCheck {
public:
    // The parts of a description file or app-wide table that its getters and readers take, by the
    // file's name as the game asks for it ("back.plist", "color.plist").
    static void checkDescriptionFile(const std::string& file, const engine::ValueMap& root);
    // The catalogue's "AppInfo" and its title records.
    static void checkCatalogue(const std::string& file, const engine::ValueMap& root);
    // The values of a save file, by its name ("flagData.plist").
    static void checkSaveFile(const std::string& file, const engine::Value& root);

    // A number, or a text that reads as one the way a value's text does (blanks, a sign, a digit).
    static bool readsAsNumber(const engine::Value& value);

    // A line naming a description file that is missing: it reads as empty.
    static void reportMissing(const std::string& path);
};
