// Property-list reading and durable saving, each against a peer on the same bytes in the same
// run: a large generated description file and a 500-flag save file read into values (against
// libplist's plist_from_xml and pugixml's bare parse), and an atomic save of the 500 flags
// (against a bare write, fsync and rename of the same bytes).
#include <fcntl.h>
#include <plist/plist.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "bench/BenchComparisons.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

Value real(double number) {
    return Value(number);
}

Value idList(std::initializer_list<int> ids) {
    ValueVector list;
    for (int id : ids)
        list.emplace_back(id);
    return Value(std::move(list));
}

// A touch description of many views, each with a list of touch areas shaped like a title's.
ValueMap makeDescription(int views, int areasPerView) {
    ValueMap description;
    for (int view = 1; view <= views; ++view) {
        ValueVector areas;
        for (int index = 0; index < areasPerView; ++index) {
            const int seed = view * 31 + index * 7;
            ValueMap area{
                {"x", real((seed % 100) / 100.0)},
                {"y", real((seed % 77) / 77.0)},
                {"width", real(0.125 + (seed % 13) / 100.0)},
                {"height", real(0.0625 + (seed % 11) / 100.0)},
                {"needFlagIDs", idList({seed % 50, seed % 90 + 1})},
                {"enFlagID", Value(seed % 120)},
                {"playSE", Value("se_" + std::to_string(seed % 9) + ".mp3")},
            };
            if (index % 3 == 0)
                area["warpID"] = Value(view % views + 1);
            if (index % 4 == 1)
                area["customActionKey"] = Value("switch_" + std::to_string(index));
            if (index % 5 == 2)
                area["touchThrough"] = Value(true);
            if (index % 6 == 3) {
                area["setTemporaryFlags"] = Value(ValueVector{Value(
                    ValueMap{{"key", Value("order_" + std::to_string(index))}, {"value", Value(index)}})});
            }
            areas.emplace_back(std::move(area));
        }
        description[std::to_string(view)] = Value(std::move(areas));
    }
    return description;
}

ValueMap makeFlags(int count) {
    ValueMap flags;
    for (int id = 1; id <= count; ++id)
        flags[std::to_string(id)] = Value(true);
    return flags;
}

const std::string& descriptionBytes() {
    static const std::string bytes = engine::Plist::serialize(makeDescription(480, 16));
    return bytes;
}

const ValueMap& saveFlags() {
    static const ValueMap flags = makeFlags(500);
    return flags;
}

const std::string& saveBytes() {
    static const std::string bytes = engine::Plist::serialize(saveFlags());
    return bytes;
}

void readWithEngine(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        auto value = engine::Plist::parse(bytes);
        if (!value)
            state.SkipWithError("the engine could not read the bytes");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void readWithLibplist(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
        if (!root)
            state.SkipWithError("libplist could not read the bytes");
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void parseWithPugixml(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
        if (!result)
            state.SkipWithError("pugixml could not parse the bytes");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_DescriptionRead_Engine(benchmark::State& state) {
    readWithEngine(state, descriptionBytes());
}
void BM_DescriptionRead_Libplist(benchmark::State& state) {
    readWithLibplist(state, descriptionBytes());
}
void BM_DescriptionRead_PugixmlParse(benchmark::State& state) {
    parseWithPugixml(state, descriptionBytes());
}
void BM_SaveRead_Engine(benchmark::State& state) {
    readWithEngine(state, saveBytes());
}
void BM_SaveRead_Libplist(benchmark::State& state) {
    readWithLibplist(state, saveBytes());
}
void BM_SaveRead_PugixmlParse(benchmark::State& state) {
    parseWithPugixml(state, saveBytes());
}

std::string saveFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "escape-bench-XXXXXX").string();
        return ::mkdtemp(pattern.data()) ? pattern + "/" : std::string("./");
    }();
    return folder;
}

void BM_Save_EngineAtomic(benchmark::State& state) {
    const std::string path = saveFolder() + "flagData.plist";
    for (auto _ : state) {
        if (!engine::FileUtils::getInstance()->writeToFile(saveFlags(), path)) {
            state.SkipWithError("the engine could not save");
        }
    }
}

void BM_Save_BareWriteFsyncRename(benchmark::State& state) {
    const std::string path = saveFolder() + "bare.plist";
    const std::string temporary = saveFolder() + ".bare.plist.tmp";
    const std::string& bytes = saveBytes();
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 &&
                        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                        ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0)
            state.SkipWithError("the bare save failed");
    }
}

BENCHMARK(BM_DescriptionRead_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionRead_Libplist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionRead_PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRead_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRead_Libplist)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRead_PugixmlParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_EngineAtomic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save_BareWriteFsyncRename)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::setLogToStderr(true);
    std::fprintf(stderr, "description file: %zu bytes; save file: %zu bytes\n", descriptionBytes().size(),
                 saveBytes().size());
    const int result = bench::runAndCompare(
        argc, argv,
        {
            {"plist_description_read_vs_libplist", "BM_DescriptionRead_Engine", "BM_DescriptionRead_Libplist",
             0.5},
            {"plist_description_read_vs_pugixml_parse", "BM_DescriptionRead_Engine",
             "BM_DescriptionRead_PugixmlParse", 1.5},
            {"plist_save_read_vs_libplist", "BM_SaveRead_Engine", "BM_SaveRead_Libplist", 0.5},
            {"plist_save_read_vs_pugixml_parse", "BM_SaveRead_Engine", "BM_SaveRead_PugixmlParse", 1.5},
            {"plist_atomic_save_vs_bare_write_fsync_rename", "BM_Save_EngineAtomic",
             "BM_Save_BareWriteFsyncRename", 1.2},
        });
    std::error_code ignored;
    std::filesystem::remove_all(saveFolder(), ignored);
    return result;
}
