// A full-window node that groups the pieces of a screen; placed by its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    Layer();
};

}  // namespace engine
