// The libFuzzer entry of one fuzz target; the build names the target's body.
#include "tests/fuzz/targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::ESCAPE_FUZZ_TARGET(data, size);
    return 0;
}
