// Makes its target invisible.
#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;

    void update(float progress) override;
};

}  // namespace engine
