/*
 * Keeps the whole store as one JSON object in memory behind a mutex. Every getter reads and
 * converts its value under the lock. Every setter changes the object and rewrites the full file
 * through writeFileAtomically before releasing the lock. loadLocked replaces memory with the
 * file's contents and moves an unparsable file aside; synchronize repeats the write with durable
 * set.
 */
#include "platform/UserDefaults.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Log.h"

namespace platform {

// Allocated once and never deleted, so it stays usable while other statics are being destroyed.
UserDefaults& UserDefaults::standard() {
    static UserDefaults* defaults = new UserDefaults(folders::config() / "defaults.json");
    return *defaults;
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::lock_guard lock(mutex_);
    loadLocked();
}

// Memory is cleared first, so a missing file leaves an empty store rather than the previous
// values.
void UserDefaults::loadLocked() {
    values_ = nlohmann::json::object();
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    in.close();
    auto parsed = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
    // Only a top-level object is accepted; valid JSON such as an array or a bare number is handled
    // like a corrupt file.
    if (parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    // The aside name is the file name plus ".corrupt-" and the seconds since the epoch. A failed
    // rename is swallowed through ec, and the store still starts empty.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto aside = file_;
    aside += ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    log("用户设置文件损坏，已移至 " + aside.string());
}

bool UserDefaults::saveLocked(bool durable) {
    // The file is written indented by two spaces. durable is passed through to writeFileAtomically
    // and is true only from synchronize().
    if (writeFileAtomically(file_, values_.dump(2), durable)) return true;
    log("用户设置文件写入失败: " + file_.string());
    return false;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    // Any nonzero number is true, 0.5 included.
    if (it->is_number()) return it->get<double>() != 0;
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        if (s.empty()) return false;
        const char c = s[0];
        // Only the first character counts: "yes", "True" and "7" are true, while "0", "no" and "
        // 1" are false.
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

std::string UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // A boolean becomes "1" or "0", and a number becomes its JSON text, such as "2.5".
    if (it->is_boolean()) return it->get<bool>() ? "1" : "0";
    if (it->is_number()) return it->dump();
    return {};
}

float UserDefaults::floatForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    if (it->is_number()) return it->get<float>();
    if (it->is_boolean()) return it->get<bool>() ? 1.0f : 0.0f;
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        const char* begin = s.data();
        const char* end = begin + s.size();
        while (begin != end && (*begin == ' ' || *begin == '\t' || *begin == '\n')) ++begin;
        // from_chars accepts neither leading whitespace nor '+', so spaces, tabs, newlines and one
        // '+' are skipped first. "  +1.5kg" gives 1.5, and "kg" fails and gives 0.
        if (begin != end && *begin == '+') ++begin;
        float value = 0.0f;
        if (std::from_chars(begin, end, value).ec != std::errc()) return 0.0f;
        return value;
    }
    return 0.0f;
}

nlohmann::json UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // Returns a copy, so the caller cannot change the store through it.
    return it == values_.end() ? nlohmann::json() : *it;
}

void UserDefaults::setBool(const std::string& key, bool value) {
    setObject(key, value);
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
    setObject(key, value);
}

void UserDefaults::setObject(const std::string& key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    saveLocked(false);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Removing an absent key writes nothing to the file.
    if (values_.erase(key) > 0) saveLocked(false);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return saveLocked(true);
}

void UserDefaults::reload() {
    std::lock_guard lock(mutex_);
    loadLocked();
}

}  // namespace platform
