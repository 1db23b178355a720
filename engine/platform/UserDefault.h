// The key-value store: small settings and flags that outlive the process, kept as a property
// list ("UserDefault.xml") in the writable folder and written atomically on every change.
#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes the store now; false (and a log line) when the write failed.
    bool flush();

    // Forgets what is in memory and reads the file again (after the writable folder changed).
    void reloadForTesting();
    std::string getFilePath() const;

private:
    UserDefault() = default;
    void ensureLoaded();
    void store(const std::string& key, Value value);

    bool loaded_ = false;
    ValueMap values_;
};

}  // namespace engine
