/*
 * Holds one process-wide settings table, filled on first access under a single mutex. Each value
 * starts at its build default from kKeys, is then replaced by a string or number from the settings
 * JSON file, and then by a KELANG_ environment variable. Readers get copies of the strings. set()
 * changes only the table in memory, and reload() rebuilds the whole table from those three
 * sources.
 */
#include "platform/Settings.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/BuildSettings.h"
#include "platform/Folders.h"
#include "platform/Log.h"

namespace platform {
namespace {

// One row per Setting, in the enum's order, because the enum value is the index into both kKeys
// and Table::values.
struct KeyInfo {
    std::string_view name;
    const char* fallback;
    bool secret;
};

constexpr std::array<KeyInfo, static_cast<size_t>(Setting::Count)> kKeys{{
    {"account_server", KELANG_DEFAULT_ACCOUNT_SERVER, false},
    {"web_site", KELANG_DEFAULT_WEB_SITE, false},
    {"push_broker", KELANG_DEFAULT_PUSH_BROKER, false},
    {"push_app_key", KELANG_DEFAULT_PUSH_APP_KEY, false},
    {"signing_constant", KELANG_DEFAULT_SIGNING_CONSTANT, true},
    {"hotline", KELANG_DEFAULT_HOTLINE, false},
    {"customer_service", KELANG_DEFAULT_CUSTOMER_SERVICE, false},
    {"rights_holder", KELANG_DEFAULT_RIGHTS_HOLDER, false},
    {"demo_account_1", KELANG_DEFAULT_DEMO_ACCOUNT_1, false},
    {"demo_account_2", KELANG_DEFAULT_DEMO_ACCOUNT_2, false},
    {"screen_width", KELANG_DEFAULT_SCREEN_WIDTH, false},
    {"screen_height", KELANG_DEFAULT_SCREEN_HEIGHT, false},
    {"system_version", KELANG_DEFAULT_SYSTEM_VERSION, false},
    {"sip_bind_address", KELANG_DEFAULT_SIP_BIND_ADDRESS, false},
    {"request_timeout", KELANG_DEFAULT_REQUEST_TIMEOUT, false},
    {"resources_dir", "", false},  // empty: the program's own (platform/ProgramFolders.h)
}};

// at() throws std::out_of_range for Setting::Count or any cast value past the table.
const KeyInfo& info(Setting key) {
    return kKeys.at(static_cast<size_t>(key));
}

struct Table {
    std::mutex mutex;
    bool loaded = false;
    std::array<std::string, static_cast<size_t>(Setting::Count)> values;
};

// Built on the first call; a function-local static is initialized only once, even when several
// threads call at the same time.
Table& table() {
    static Table t;
    return t;
}

// Only ASCII lower-case letters are raised, so "push_app_key" becomes KELANG_PUSH_APP_KEY; digits
// and underscores pass through unchanged.
std::string envName(std::string_view name) {
    std::string env = "KELANG_";
    for (char c : name) env.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    return env;
}

// Every value is reset to its fallback first, which is how reload() throws away values given with
// set().
void loadLocked(Table& t) {
    for (size_t i = 0; i < kKeys.size(); ++i) t.values[i] = kKeys[i].fallback;

    std::filesystem::path file;
    // An unset or empty KELANG_SETTINGS falls back to settings.json in the config folder.
    if (const char* p = std::getenv("KELANG_SETTINGS"); p && *p)
        file = p;
    else
        file = folders::config() / "settings.json";
    // A missing or unopenable file is not reported; the defaults simply stay.
    if (std::ifstream in(file); in) {
        // With exceptions off, malformed JSON gives a discarded value. That value is not an
        // object, so the whole file is logged and ignored.
        auto json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
        if (!json.is_object()) {
            log("设置文件无法读取: " + file.string());
        } else {
            for (size_t i = 0; i < kKeys.size(); ++i) {
                auto it = json.find(std::string(kKeys[i].name));
                if (it == json.end()) continue;
                // A number is kept as its JSON text, so 30 becomes "30" and 2.5 becomes "2.5". A
                // boolean, array, object or null leaves the earlier value.
                if (it->is_string())
                    t.values[i] = it->get<std::string>();
                else if (it->is_number())
                    t.values[i] = it->dump();
            }
        }
    }
    for (size_t i = 0; i < kKeys.size(); ++i) {
        // A variable that is set but empty still overrides, and the value becomes the empty
        // string.
        if (const char* v = std::getenv(envName(kKeys[i].name).c_str())) t.values[i] = v;
    }
    t.loaded = true;
}

}  // namespace

std::string Settings::value(Setting key) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (!t.loaded) loadLocked(t);
    return t.values.at(static_cast<size_t>(key));
}

// strtol reads the leading integer: "30" and "30s" both give 30, and text without leading digits
// gives 0.
int Settings::intValue(Setting key) {
    const std::string v = value(key);
    return static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

double Settings::doubleValue(Setting key) {
    const std::string v = value(key);
    return std::strtod(v.c_str(), nullptr);
}

std::string_view Settings::name(Setting key) {
    return info(key).name;
}

bool Settings::isSecret(Setting key) {
    return info(key).secret;
}

void Settings::set(Setting key, std::string v) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (!t.loaded) loadLocked(t);
    t.values.at(static_cast<size_t>(key)) = std::move(v);
}

void Settings::reload() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    loadLocked(t);
}

// The ternary tests isSecret before calling value(), so secret values are never read here. Each
// value() call takes the lock separately.
std::string Settings::describe() {
    std::string out;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        const auto key = static_cast<Setting>(i);
        out.append(kKeys[i].name).append("=").append(isSecret(key) ? "***" : value(key)).append("\n");
    }
    return out;
}

}  // namespace platform
