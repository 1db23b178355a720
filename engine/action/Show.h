// Makes its target visible.
#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;

    void update(float progress) override;
};

}  // namespace engine
