// Property-list reading and durable saving, each against a peer on the same bytes in the same
// run: a large generated description file and a 500-flag save file read into values (against
// libplist's plist_from_xml, and pugixml at its fastest for a property list: the options such a
// reader needs, parsing in place), and an atomic save of the 500 flags (against a bare write,
// fsync and rename of the same bytes).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <plist/plist.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/BareSave.h"
#include "bench/BenchComparisons.h"
#include "bench/TouchDescription.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace {

using engine::Value;
using engine::ValueMap;

ValueMap makeFlags(int count) {
    ValueMap flags;
    for (int id = 1; id <= count; ++id)
        flags[std::to_string(id)] = Value(true);
    return flags;
}

const ValueMap& saveFlags() {
    static const ValueMap flags = makeFlags(500);
    return flags;
}

const std::string& saveBytes() {
    static const std::string bytes = engine::Plist::serialize(saveFlags());
    return bytes;
}

// What a reader made, freed untimed between calls: the comparison is of reading alone.
struct ReadResults {
    std::optional<Value> value;
    plist_t root = nullptr;
    std::unique_ptr<pugi::xml_document> document;

    void clear() {
        value.reset();
        if (root)
            plist_free(root);
        root = nullptr;
        document.reset();
        // glibc defers merging freed blocks until the next large allocation, which would charge
        // the next reader for this cleanup: make one here, untimed (too small to be mapped apart).
        // DoNotOptimize keeps the pair: without it -O3 drops a malloc whose block is never used.
        void* block = std::malloc(64 * 1024);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
};

// A copy of the bytes for pugixml to read in place, which changes them: put back after every
// call. The engine's side of that comparison reads the copy too, so both find it alike in the
// cache.
struct InPlaceCopy {
    explicit InPlaceCopy(const std::string& bytes) : original(bytes), copy(bytes) {}
    void refill() { std::memcpy(copy.data(), original.data(), original.size()); }

    const std::string& original;
    std::string copy;
};

// What a property-list reader asks of an XML parser: entities, CDATA, line ends folded, and a
// blank text kept where it is an element's whole content; text kept inside its element.
constexpr unsigned int kPlistParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                            pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

std::vector<bench::Comparison> readComparisons(const std::string& what, const std::string& bytes,
                                               double libplistGoal, ReadResults& results) {
    auto engineRead = [&bytes, &results] {
        results.value = engine::Plist::parse(bytes);
        if (!results.value)
            std::abort();
    };
    auto libplistRead = [&bytes, &results] {
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &results.root);
        if (!results.root)
            std::abort();
    };
    auto tidy = [&results] { results.clear(); };
    const auto inPlace = std::make_shared<InPlaceCopy>(bytes);
    auto engineReadOfTheCopy = [&results, inPlace] {
        results.value = engine::Plist::parse(inPlace->copy);
        if (!results.value)
            std::abort();
    };
    auto pugixmlParseInPlace = [&results, inPlace] {
        results.document = std::make_unique<pugi::xml_document>();
        if (!results.document->load_buffer_inplace(inPlace->copy.data(), inPlace->copy.size(),
                                                   kPlistParseOptions))
            std::abort();
    };
    auto tidyAndRefill = [&results, inPlace] {
        results.clear();
        inPlace->refill();
    };
    // pugixml builds no values, only its tree: the engine may take twice its time.
    return {
        {"plist_" + what + "_read_vs_libplist", engineRead, libplistRead, libplistGoal, tidy},
        {"plist_" + what + "_read_vs_pugixml_plist_options_in_place", engineReadOfTheCopy,
         pugixmlParseInPlace, 2.0, tidyAndRefill},
    };
}

std::string makeSaveFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "escape-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern + "/" : std::string("./");
}

}  // namespace

int main(int argc, char** argv) {
    // Freed memory stays in the heap, so that no read pays the page faults of memory another
    // read gave back: otherwise a side's time swings with what ran before it (pugixml's 22 MB
    // document by up to 1.7x).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    engine::setLogToStderr(true);
    std::fprintf(stderr, "description file: %zu bytes; save file: %zu bytes\n",
                 bench::touchDescriptionBytes().size(), saveBytes().size());

    ReadResults results;
    std::vector<bench::Comparison> comparisons =
        readComparisons("description", bench::touchDescriptionBytes(), 0.3, results);
    for (bench::Comparison& comparison : readComparisons("save", saveBytes(), 0.2, results)) {
        comparisons.push_back(std::move(comparison));
    }

    const std::string folder = makeSaveFolder();
    comparisons.push_back({
        "plist_atomic_save_vs_bare_write_fsync_rename",
        [&folder] {
            if (!engine::FileUtils::getInstance()->writeToFile(saveFlags(), folder + "flagData.plist"))
                std::abort();
        },
        [&folder] { bench::bareSave(saveBytes(), folder + ".bare.plist.tmp", folder + "bare.plist"); },
        1.2,
    });

    const int result = bench::runComparisons(argc, argv, comparisons);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
