/*
 * Stores a function and calls it on update; an empty one is skipped, because calling it would
 * throw. A clone gets its own copy of the function.
 */
#include "engine/action/CallFunc.h"

#include <utility>

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

CallFunc* CallFunc::clone() const {
    return CallFunc::create(function_);
}

void CallFunc::update(float) {
    if (function_)
        function_();
}

}  // namespace engine
