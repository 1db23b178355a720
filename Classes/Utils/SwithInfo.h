// A numbered picture sequence for the busy indicator: frames "<prefix><n>.png", n from 0 to
// count - 1, each shown for `interval` seconds.
#pragma once

#include <string>

struct SwithInfo {
    std::string prefix;
    int count = 0;
    float interval = 0;
};
