// Puts its target at a position in its parent's coordinates.
#pragma once

#include "engine/action/ActionInstant.h"
#include "engine/base/Types.h"

namespace engine {

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override;

    void update(float progress) override;

private:
    Vec2 position_;
};

}  // namespace engine
