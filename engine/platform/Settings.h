// The app's text settings (ad units, panel identifiers, the Java package, the cloud bucket,
// link formats, the app version): read once from one settings property list at start, over
// defaults that the game registers. No identifier or key lives in code.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine {

class Settings {
public:
    static Settings* getInstance();

    // A value used when neither the settings file nor `set` gave the key.
    void registerDefault(const std::string& key, const std::string& value);

    // The value of the key: set, else loaded, else registered default, else "".
    std::string getString(const std::string& key) const;
    // The value as a whole number from 1 to the largest int; `fallback` when it is unset or is
    // anything else.
    int getPositiveInt(const std::string& key, int fallback) const;

    // Reads a property list whose root is a map of keys to texts (numbers and booleans read as
    // their text). The loaded values replace those of an earlier load. A missing or unreadable
    // file logs a line, keeps the earlier values and answers false. Relative names resolve
    // through the search paths.
    bool loadFromFile(const std::string& path);

    // Overrides one key (tests and the player's options).
    void set(const std::string& key, const std::string& value);

    // Forgets loaded and set values, keeping the registered defaults (tests).
    void clearForTesting();

private:
    Settings() = default;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> loaded_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace engine
