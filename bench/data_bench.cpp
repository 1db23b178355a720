// The play state's two costs a player can feel: the durable save at every puzzle flag (500 flags
// set, against a bare write, fsync and rename of the same bytes), and loading a saved game of 500
// flags, 100 items and full records (its median and its share of a 60 Hz frame).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DataManager.h"
#include "EscapeDataManager.h"
#include "bench/BareSave.h"
#include "bench/BenchComparisons.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFlags = 500;
constexpr int kItems = 100;
constexpr int kLoads = 501;
constexpr double kFrameMicroseconds = 1e6 / 60;

// A folder of its own, removed whole at the end: never the working folder.
std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "escape-data-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("data_bench: cannot make a temporary folder");
        std::exit(1);
    }
    return pattern + "/";
}

// A packaged catalogue of one title, so that the save files have their folder.
void packageCatalogue(const std::string& folder) {
    engine::FileUtils& files = *engine::FileUtils::getInstance();
    files.createDirectory(folder + "packaged/Version");
    const engine::ValueMap title{{"file_name", engine::Value("christmas")},
                                 {"title_version", engine::Value("1")}};
    const engine::ValueMap catalogue{{"TitleInfo", engine::Value(engine::ValueVector{engine::Value(title)})}};
    if (!files.writeToFile(catalogue, folder + "packaged/Version/version.plist"))
        std::abort();
    files.setSearchPaths({folder + "packaged/"});
    files.setWritablePath(folder + "writable/");
    engine::UserDefault::getInstance()->reloadForTesting();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    engine::setLogToStderr(false);
    const std::string folder = makeFolder();
    packageCatalogue(folder);

    DataManager& data = *DataManager::sharedManager();
    data.resetAllData(true);
    for (int flag = 1; flag <= kFlags; ++flag)
        data.setEnableFlag(flag);
    // Setting a flag already set rewrites the same 500-flag file each time.
    const std::string flagPath =
        EscapeDataManager::getInstance()->getPlayTitleDataDirWithFile("flagData.plist");
    const std::string flagBytes = engine::FileUtils::getInstance()->getStringFromFile(flagPath);
    int nextFlag = 0;

    // The save a player waits for at every puzzle flag, durable as every save is.
    std::vector<bench::Comparison> comparisons;
    comparisons.push_back({
        "data_setEnableFlag_500_flags_vs_bare_write_fsync_rename",
        [&data, &nextFlag] { data.setEnableFlag(1 + nextFlag++ % kFlags); },
        [&folder, &flagBytes] {
            bench::bareSave(flagBytes, folder + ".bare.plist.tmp", folder + "bare.plist");
        },
        1.2,
    });
    const int result = bench::runComparisons(argc, argv, comparisons);

    // A full saved game: flags, items, other flags, minigame count, records, released hints.
    for (int item = 1; item <= kItems; ++item)
        data.addNewItem(item);
    data.setOtherFlag("StartGame", 1);
    data.foundMystery();
    data.setReleasedHintIndex(0);
    data.record(RecordTypeStart);
    data.record(RecordTypeHint);
    std::vector<double> loads;
    for (int run = 0; run < kLoads; ++run) {
        data.resetAllData(false);
        const auto start = std::chrono::steady_clock::now();
        data.loadAllData();
        loads.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const bool loaded =
        data.getItems().size() == static_cast<std::size_t>(kItems) && data.getEnableFlagWithFlagID(kFlags);
    const double load = median(loads);
    std::fprintf(stderr, "loadAllData of %d flags and %d items: median %.1f us over %d loads\n", kFlags,
                 kItems, load, kLoads);
    std::printf("data_loadAllData_median_us: %.1f\n", load);
    const double share = load / kFrameMicroseconds;
    std::printf("data_loadAllData_share_of_60Hz_frame: %.3f (goal <= 0.1)\n", loaded ? share : -1.0);

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result != 0 || !loaded || share > 0.1 ? 1 : 0;
}
