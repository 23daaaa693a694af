/*
 * Works out the app's folders from KELANG_HOME when it is set, and otherwise from the XDG
 * variables with their home-relative defaults. Each call creates the folder.
 */
#include "platform/Folders.h"

#include <cstdlib>
#include <string>

namespace platform::folders {
namespace {

std::filesystem::path envPath(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path home() {
    auto h = envPath("HOME");
    // Without HOME, the defaults fall under the system's temporary folder.
    return h.empty() ? std::filesystem::temp_directory_path() : h;
}

std::filesystem::path xdg(const char* variable, const char* fallbackUnderHome) {
    auto p = envPath(variable);
    return p.empty() ? home() / fallbackUnderHome : p;
}

std::filesystem::path ensure(std::filesystem::path p) {
    std::error_code ec;
    // Errors are ignored: the path is returned even when it could not be created.
    std::filesystem::create_directories(p, ec);
    return p;
}

}  // namespace

std::filesystem::path data() {
    if (auto h = envPath("KELANG_HOME"); !h.empty()) return ensure(h / "Data");
    return ensure(xdg("XDG_DATA_HOME", ".local/share") / "kelang");
}

std::filesystem::path documents() {
    if (auto h = envPath("KELANG_HOME"); !h.empty()) return ensure(h / "Documents");
    // Here Documents sits inside the Data folder; under KELANG_HOME the two are siblings.
    return ensure(xdg("XDG_DATA_HOME", ".local/share") / "kelang" / "Documents");
}

std::filesystem::path caches() {
    if (auto h = envPath("KELANG_HOME"); !h.empty()) return ensure(h / "Caches");
    return ensure(xdg("XDG_CACHE_HOME", ".cache") / "kelang");
}

std::filesystem::path config() {
    if (auto h = envPath("KELANG_HOME"); !h.empty()) return ensure(h / "Config");
    return ensure(xdg("XDG_CONFIG_HOME", ".config") / "kelang");
}

}  // namespace platform::folders
