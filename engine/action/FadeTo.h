// Fades a node from the opacity it has when the fade starts to a given opacity.
#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    uint8_t toOpacity_ = 0;
    uint8_t fromOpacity_ = 0;
};

}  // namespace engine
