/*
 * Keeps settings in a map that is read from a property list on first use and written back whole
 * after a change. Getters and setters load it first, and the setters share one path that skips the
 * write when the value is unchanged. Nothing here locks, so callers must not overlap.
 */
#include "engine/platform/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kFileName = "UserDefault.xml";

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

std::string UserDefault::getFilePath() const {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::ensureLoaded() {
    if (loaded_)
        return;
    // Set before the read, so a missing or unreadable file is tried once and then counts as an
    // empty store.
    loaded_ = true;
    values_.clear();
    FileUtils& files = *FileUtils::getInstance();
    const std::string path = getFilePath();
    PlistReadResult result = files.readPlist(path, Value::Type::MAP);
    if (result.status == PlistStatus::Ok) {
        values_ = std::move(result.value.mutableMap());
    } else if (result.status == PlistStatus::Unreadable) {
        // Kept aside rather than overwritten by the next change, so nothing is lost for good.
        const std::string aside = path + ".corrupt";
        // Frees the name for the rename; only the latest unreadable store is kept.
        files.removeFile(aside);
        if (files.renameFile(path, aside))
            log("UserDefault: unreadable store moved to %s", aside.c_str());
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    const Value& value = valueAt(values_, key);
    // A null gives the caller's default, which is not stored.
    return value.isNull() ? defaultValue : value.asBool();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    const Value& value = valueAt(values_, key);
    return value.isNull() ? defaultValue : value.asInt();
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureLoaded();
    const Value& value = valueAt(values_, key);
    return value.isNull() ? defaultValue : value.asString();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    store(key, Value(value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    store(key, Value(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    store(key, Value(value));
}

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    if (values_.erase(key) > 0)
        flush();
}

// Every change is written at once: a setting the player changed survives a crash right after.
void UserDefault::store(const std::string& key, Value value) {
    // Loading must come first: otherwise the flush below would replace the saved file with this
    // one key.
    ensureLoaded();
    auto found = values_.find(key);
    // Setting 5 over a stored 5 ends here without touching the disk.
    if (found != values_.end() && found->second == value)
        return;
    values_.insert_or_assign(key, std::move(value));
    flush();
}

bool UserDefault::flush() {
    // Without this, a flush as the very first call would write an empty map over the saved values.
    ensureLoaded();
    FileUtils& files = *FileUtils::getInstance();
    files.createDirectory(files.getWritablePath());
    if (files.writeToFile(values_, getFilePath()))
        return true;
    // The values stay in memory, so a later flush writes them again.
    log("UserDefault: cannot save %s", getFilePath().c_str());
    return false;
}

void UserDefault::reloadForTesting() {
    // The reload clears the map first, so changes that did not reach the file are dropped.
    loaded_ = false;
    ensureLoaded();
}

}  // namespace engine
