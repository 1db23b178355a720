// An action without length: it does its one change in the first frame it is stepped (or in the
// frame in which the sequence holding it reaches it) and is done.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;

    // Fires once; the whole of the frame is left for what follows.
    double advance(double seconds) override;
};

}  // namespace engine
