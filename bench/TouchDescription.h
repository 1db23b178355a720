// Shared by the benchmarks that read description files: a generated touch description of many
// views, each with a list of touch areas shaped like a title's, and its property-list bytes.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/base/Value.h"
#include "engine/platform/Plist.h"

namespace bench {

inline engine::Value idList(std::initializer_list<int> ids) {
    engine::ValueVector list;
    for (int id : ids)
        list.emplace_back(id);
    return engine::Value(std::move(list));
}

inline engine::ValueMap makeTouchDescription(int views, int areasPerView) {
    using engine::Value;
    using engine::ValueMap;
    using engine::ValueVector;
    ValueMap description;
    for (int view = 1; view <= views; ++view) {
        ValueVector areas;
        for (int index = 0; index < areasPerView; ++index) {
            const int seed = view * 31 + index * 7;
            ValueMap area{
                {"x", Value((seed % 100) / 100.0)},
                {"y", Value((seed % 77) / 77.0)},
                {"width", Value(0.125 + (seed % 13) / 100.0)},
                {"height", Value(0.0625 + (seed % 11) / 100.0)},
                {"needFlagIDs", idList({seed % 50, seed % 90 + 1})},
                {"enFlagID", Value(seed % 120)},
                {"playSE", Value("se_" + std::to_string(seed % 9) + ".mp3")},
            };
            if (index % 3 == 0)
                area["warpID"] = Value(view % views + 1);
            if (index % 4 == 1)
                area["customActionKey"] = Value("switch_" + std::to_string(index));
            if (index % 5 == 2)
                area["touchThrough"] = Value(true);
            if (index % 6 == 3) {
                area["setTemporaryFlags"] = Value(ValueVector{Value(
                    ValueMap{{"key", Value("order_" + std::to_string(index))}, {"value", Value(index)}})});
            }
            areas.emplace_back(std::move(area));
        }
        description[std::to_string(view)] = Value(std::move(areas));
    }
    return description;
}

// The description the read benchmarks measure: 480 views of 16 touch areas, about 3.6 MB.
inline const std::string& touchDescriptionBytes() {
    static const std::string bytes = engine::Plist::serialize(makeTouchDescription(480, 16));
    return bytes;
}

}  // namespace bench
