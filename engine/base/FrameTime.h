// The engine's two measures of time, each written once: the length of one frame at the usual
// sixty frames a second, and how far a sum of frame times may fall short of a boundary and still
// reach it (frame times are floats: sixty of them need not add up to exactly one second).
#pragma once

namespace engine {

inline constexpr float FRAME_LENGTH = 1.0f / 60;
inline constexpr double TIME_TOLERANCE = 1e-6;

}  // namespace engine
