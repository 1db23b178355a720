#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Plist.h"
#include "tests/fuzz/targets/FuzzTargets.h"

namespace fuzz {

namespace {

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "plist fuzz target: %s\n", promise);
    std::abort();
}

}  // namespace

void plistTarget(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<engine::Value> alone = engine::Plist::parse(bytes, "fuzz input");
    // The same bytes where they lie in a longer buffer: what follows them must change nothing.
    const std::string longer = std::string(bytes) + "array/>";
    const std::optional<engine::Value> inside =
        engine::Plist::parse(std::string_view(longer).substr(0, size), "fuzz input");
    if (alone.has_value() != inside.has_value())
        broken("bytes past the end decide whether the input reads");
    if (!alone)
        return;
    // Reals that are not numbers compare unequal to themselves; their written texts compare.
    const std::string written = engine::Plist::serialize(*alone);
    if (engine::Plist::serialize(*inside) != written)
        broken("bytes past the end change what the input reads as");
    const std::optional<engine::Value> reread = engine::Plist::parse(written, "fuzz output");
    if (!reread)
        broken("what the writer wrote does not read");
    if (engine::Plist::serialize(*reread) != written)
        broken("what the writer wrote reads back as something else");
}

}  // namespace fuzz
