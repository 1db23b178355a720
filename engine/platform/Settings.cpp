#include "engine/platform/Settings.h"

#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

namespace engine {

Settings* Settings::getInstance() {
    static Settings instance;
    return &instance;
}

void Settings::registerDefault(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    defaults_[key] = value;
}

std::string Settings::getString(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // The first layer that holds the key wins, even with an empty text: set("k", "") hides a
    // loaded "x".
    for (const auto* layer : {&overrides_, &loaded_, &defaults_}) {
        if (auto found = layer->find(key); found != layer->end())
            return found->second;
    }
    return {};
}

int Settings::getPositiveInt(const std::string& key, int fallback) const {
    const std::string setting = getString(key);
    char* end = nullptr;
    const long number = setting.empty() ? 0 : std::strtol(setting.c_str(), &end, 10);
    if (setting.empty() || *end != '\0' || number <= 0 || number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(number);
}

bool Settings::loadFromFile(const std::string& path) {
    // Reading and converting happen before the lock is taken, so lookups need not wait for the
    // disk.
    const PlistReadResult result = FileUtils::getInstance()->readPlist(path, Value::Type::MAP);
    if (result.status != PlistStatus::Ok) {
        log("Settings: %s %s; the defaults stay", path.c_str(),
            result.status == PlistStatus::Missing ? "not found" : "unreadable");
        return false;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : result.value.asValueMap()) {
        const Value::Type type = value.getType();
        if (type == Value::Type::VECTOR || type == Value::Type::MAP || type == Value::Type::INT_KEY_MAP) {
            log("Settings: %s is not a text; ignored", key.c_str());
            continue;
        }
        values[key] = value.asString();
    }
    std::lock_guard lock(mutex_);
    // The whole layer is replaced: a key absent from the new file falls back to its default, while
    // overrides still win.
    loaded_ = std::move(values);
    return true;
}

void Settings::set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    overrides_[key] = value;
}

void Settings::clearForTesting() {
    std::lock_guard lock(mutex_);
    loaded_.clear();
    overrides_.clear();
}

}  // namespace engine
