// One promoted alert of the maker's own cross-promotion, as the Java side sends it.
#pragma once

#include <string>

struct HouseAlert {
    std::string url;
    std::string content;
    bool priority = false;
};
