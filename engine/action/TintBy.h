// Tints a node by adding signed amounts to the colour it has when the tint starts; each channel
// stays within 0..255.
#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"
#include "engine/base/Types.h"

namespace engine {

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    int16_t deltaRed_ = 0;
    int16_t deltaGreen_ = 0;
    int16_t deltaBlue_ = 0;
    Color3B from_;
};

}  // namespace engine
