// The root of a tree that the director runs: a node of the window's size whose position is its
// bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    Scene();
};

}  // namespace engine
