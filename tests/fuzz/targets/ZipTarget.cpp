#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HttpAccessManager.h"
#include "engine/network/ZipReader.h"
#include "tests/fuzz/targets/FuzzTargets.h"
#include "tests/fuzz/targets/RunnerStack.h"

namespace fuzz {

namespace {

// What one input may unpack to, over all its entries: a few small pieces of data can stand for
// many entries and inflate a thousandfold.
constexpr uint64_t kUnpackBudget = 4u << 20;

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "zip fuzz target: %s\n", promise);
    std::abort();
}

// A name the unpacker would write must stay below its folder, read as a path the plain way.
void checkName(const std::string& name) {
    if (!HttpAccessManager::isSafeEntryName(name))
        return;
    const std::filesystem::path path(name);
    const std::filesystem::path normal = path.lexically_normal();
    if (path.is_absolute() || (!normal.empty() && *normal.begin() == ".."))
        broken("a name judged safe leaves the output folder");
}

void readArchive(const uint8_t* data, std::size_t size) {
    std::string error;
    const auto reader = engine::ZipReader::openFromMemory(data, size, error);
    if (!reader) {
        if (error.empty())
            broken("an archive is refused without a reason");
        return;
    }
    uint64_t budget = kUnpackBudget;
    for (std::size_t index = 0; index < reader->entries().size() && budget > 0; ++index) {
        const engine::ZipReader::Entry& entry = reader->entries()[index];
        checkName(entry.name);
        uint64_t taken = 0;
        error.clear();
        const bool read = reader->readEntry(
            index, budget,
            [&](const uint8_t*, std::size_t piece) {
                taken += piece;
                return true;
            },
            error);
        if (taken > entry.size || taken > budget)
            broken("an entry hands over more than it declares or than the bound");
        if (read && taken != entry.size)
            broken("an entry read whole is not its declared size");
        if (!read && error.empty())
            broken("an entry fails without a reason");
        budget -= taken;
    }
}

}  // namespace

void zipTarget(const uint8_t* data, std::size_t size) {
    runOnRunnerStack([&] { readArchive(data, size); });
}

}  // namespace fuzz
