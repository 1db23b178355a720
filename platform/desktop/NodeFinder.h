// Finds what a script's `tapnode NAME` means: the front-most node of that name in the running
// scene that is shown (it and all its ancestors visible), and the middle of it on the screen.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

namespace desktop {

class NodeFinder {
public:
    // Null when no shown node has the name.
    static engine::Node* frontMostShown(engine::Node* root, const std::string& name);
    static engine::Vec2 worldCentre(const engine::Node* node);
};

}  // namespace desktop
