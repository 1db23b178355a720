// Tints a node from the colour it has when the tint starts to a given colour.
#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"
#include "engine/base/Types.h"

namespace engine {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool init(float duration, const Color3B& color);
    TintTo* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Color3B to_;
    Color3B from_;
};

}  // namespace engine
