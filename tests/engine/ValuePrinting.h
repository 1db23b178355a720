// Lets GoogleTest print engine values as their one-line description in failure messages.
#pragma once

#include <ostream>

#include "engine/base/Value.h"

namespace engine {

inline void PrintTo(const Value& value, std::ostream* out) {
    *out << value.getDescription();
}

}  // namespace engine
