// What the puzzle pieces share about their group's answer map: whether the group is solved and
// how a piece reads its own part of the code to show the solved arrangement again.
#pragma once

#include <string>

#include "engine/base/Value.h"

class PieceCode {
public:
    // The answer map is there, its "secure" is true and its "enFlagID" flag is set.
    static bool isSolved(const engine::Value& answer);
    // The decimal number written by the `length` characters of `code` from `position` (leading
    // digits only); 0 when there are none or the code is shorter.
    static int numberAt(const std::string& code, int position, int length = 1);
};
