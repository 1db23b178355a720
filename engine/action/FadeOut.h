// Fades a node to fully transparent from the opacity it has when the fade starts.
#pragma once

#include "engine/action/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration);
    FadeOut* clone() const override;
};

}  // namespace engine
