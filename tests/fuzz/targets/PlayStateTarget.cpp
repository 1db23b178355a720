/*
 * Puts the same input into each listed save file, then drives the data manager through a reset, a
 * load and a handful of queries whose answers are not checked: the point is that they return at
 * all. The closing reset keeps loaded state out of the next input.
 */
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "engine/platform/FileUtils.h"
#include "tests/fuzz/targets/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzWorkspace.h"

namespace fuzz {

namespace {

constexpr const char* kSaveFiles[] = {
    "itemData.plist",      "flagData.plist",   "releasedHintData.plist", "minigameData.plist",
    "otherFlagData.plist", "recordData.plist", "titleRecordData.plist",
};

}  // namespace

void playStateTarget(const uint8_t* data, std::size_t size) {
    const FuzzWorkspace& workspace = FuzzWorkspace::get();
    EscapeDataManager* titles = EscapeDataManager::getInstance();
    for (const char* file : kSaveFiles) {
        // Written plainly: an atomic, flushed write per file would make the target crawl.
        const std::string path = titles->getPlayTitleDataDirForSaveWithFile(file);
        // put() adds the workspace folder itself, so that prefix is cut off here; this needs the
        // save path to lie inside the folder.
        const std::string relative = path.substr(workspace.folder().size());
        workspace.put(relative, data, size);
        engine::FileUtils::getInstance()->removeFile(path + ".corrupt");
    }
    DataManager* play = DataManager::sharedManager();
    play->resetAllData(false);
    play->loadAllData();
    play->getItems();
    play->getRecordData(RecordTypeStop);
    play->getFoundMysteryCount();
    play->isReleasedHint(0);
    play->getPlayTitleRecordData("recordplaycount");
    play->resetAllData(false);
}

}  // namespace fuzz
