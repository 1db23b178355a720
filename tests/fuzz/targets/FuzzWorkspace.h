// What the fuzz targets share: one folder of their own for the files they write, the fixture
// title as packaged data, and the engine's log kept quiet (the readers log every bad input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class FuzzWorkspace {
public:
    // Made once per process, on first use.
    static FuzzWorkspace& get();

    // Writes the bytes to `name` inside the workspace folder and answers its full path.
    std::string put(const std::string& name, const uint8_t* data, std::size_t size) const;
    const std::string& folder() const { return folder_; }

private:
    FuzzWorkspace();
    ~FuzzWorkspace();
    std::string folder_;
};

}  // namespace fuzz
