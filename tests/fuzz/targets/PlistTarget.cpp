/*
 * Parses one input by two routes and compares them, first on acceptance, then on serialized text,
 * and finally checks that the text survives another parse and serialize. Input that both routes
 * refuse is a valid outcome and ends the run early.
 */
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
    const std::optional<engine::Value> copied = engine::Plist::parse(bytes, "fuzz input");
    // The in-place road gets a copy of its own, so the caller's read-only bytes stay untouched.
    const std::optional<engine::Value> inPlace =
        engine::Plist::parseInPlace(std::string(bytes), "fuzz input");
    if (copied.has_value() != inPlace.has_value())
        broken("one reading road accepts what the other refuses");
    if (!copied)
        return;
    // Reals that are not numbers compare unequal to themselves; their written texts compare.
    const std::string written = engine::Plist::serialize(*copied);
    if (engine::Plist::serialize(*inPlace) != written)
        broken("the two reading roads answer differently");
    const std::optional<engine::Value> reread = engine::Plist::parse(written, "fuzz output");
    if (!reread)
        broken("what the writer wrote does not read");
    if (engine::Plist::serialize(*reread) != written)
        broken("what the writer wrote reads back as something else");
}

}  // namespace fuzz
