// Fades a node to fully opaque from the opacity it has when the fade starts; a node already
// opaque only holds.
#pragma once

#include "engine/action/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration);
    FadeIn* clone() const override;
};

}  // namespace engine
