// One promoted app icon: its picture (retained), whether it is shown first, and its link.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

struct HouseIcon {
    engine::RefPtr<engine::Sprite> sprite;
    bool priority = false;
    std::string url;
};
