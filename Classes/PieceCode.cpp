#include "PieceCode.h"

#include "DataManager.h"

bool PieceCode::isSolved(const engine::Value& answer) {
    return !answer.isNull() && answer["secure"].asBool() &&
           DataManager::sharedManager()->getEnableFlagWithFlagID(answer["enFlagID"].asInt());
}

int PieceCode::numberAt(const std::string& code, int position, int length) {
    if (position < 0 || static_cast<std::size_t>(position) >= code.size())
        return 0;
    // Only digits count: a sign or a blank in the code is no part of a piece's number.
    int number = 0;
    for (char c : code.substr(position, length)) {
        if (c < '0' || c > '9')
            break;
        number = number * 10 + (c - '0');
    }
    return number;
}
