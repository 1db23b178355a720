// The seam between the desktop programs and the game: the game's application delegate when
// this build holds one and the data folder holds a title catalogue, else null (the programs then
// show the engine demo scene).
#pragma once

#include <memory>

#include "engine/platform/Application.h"

namespace desktop {

std::unique_ptr<engine::Application> createGameDelegate();

}  // namespace desktop
