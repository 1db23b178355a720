// The view target's input: up to six property lists one after another, each ending with
// "</plist>" and its line end (what follows the last one is one more part), in place of the
// played title's description files in this order.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

namespace fuzz {

inline constexpr const char* kViewFiles[] = {"back.plist",      "touch.plist",    "item.plist",
                                             "animation.plist", "minigame.plist", "story.plist"};

inline std::vector<std::string_view> viewInputParts(std::string_view input) {
    constexpr std::string_view kPartEnd = "</plist>";
    std::vector<std::string_view> parts;
    while (!input.empty() && parts.size() < std::size(kViewFiles)) {
        const std::size_t end = input.find(kPartEnd);
        std::size_t length = end == std::string_view::npos ? input.size() : end + kPartEnd.size();
        // The line end after a part is its own: the next one starts with its XML declaration.
        while (length < input.size() && (input[length] == '\n' || input[length] == '\r'))
            ++length;
        parts.push_back(input.substr(0, length));
        input.remove_prefix(length);
    }
    return parts;
}

}  // namespace fuzz
