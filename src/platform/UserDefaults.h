#pragma once
// The user defaults: a small key-value store of booleans and texts kept in defaults.json in the Config folder.
// Every change is written to the file at once, atomically. An absent key reads as false, the empty text or 0.
// Safe to use from any thread. A file that cannot be read is set aside (renamed) with a diagnostic line and the
// store starts empty.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class UserDefaults {
public:
    static UserDefaults& standard();

    explicit UserDefaults(std::filesystem::path file);

    bool boolForKey(const std::string& key) const;
    // The text stored under key; a number or boolean is written out as text; absent or anything else: empty.
    std::string stringForKey(const std::string& key) const;
    // A text read as a single-precision number (the leading number of the text; 0 when there is none).
    float floatForKey(const std::string& key) const;
    // The raw value (null when absent).
    nlohmann::json objectForKey(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    void setObject(const std::string& key, const nlohmann::json& value);
    void removeObjectForKey(const std::string& key);

    // Flushes the file to the disk. Returns false when it could not be written.
    bool synchronize();

    // Reads the file again, dropping what is in memory (tests, and a new process's view).
    void reload();

    const std::filesystem::path& file() const { return file_; }

private:
    void loadLocked();
    bool saveLocked(bool durable);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace platform
