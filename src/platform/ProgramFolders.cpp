#include "platform/ProgramFolders.h"

#include <dlfcn.h>

#include <system_error>

#include "platform/Settings.h"

// Relative paths of the install layout, from the build (cmake/Install.cmake).
#ifndef KELANG_PROGRAM_TO_PREFIX
#error "KELANG_PROGRAM_TO_PREFIX, KELANG_DATA_SUBDIR and KELANG_LIBRARY_SUBDIR come from the build"
#endif

namespace platform::programFolders {
namespace fs = std::filesystem;

namespace {

fs::path installedPrefix(const fs::path& programFolder) {
    const fs::path prefix = (programFolder / KELANG_PROGRAM_TO_PREFIX).lexically_normal();
    return prefix.has_filename() ? prefix : prefix.parent_path();  // "usr/", as "usr/bin/.." normalises, is "usr"
}

}  // namespace

fs::path findPrefix(const fs::path& programFolder) {
    std::error_code error;
    const fs::path installed = installedPrefix(programFolder);
    if (fs::is_directory(installed / KELANG_DATA_SUBDIR, error)) return installed;
    for (fs::path dir = programFolder; !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "CMakeCache.txt", error)) return dir;
        if (dir == dir.parent_path()) break;
    }
    return {};
}

fs::path program() {
    static const fs::path folder = [] {
        std::error_code error;
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        return error ? fs::path() : self.parent_path();
    }();
    return folder;
}

namespace {

// Where neither layout is found, the installed one: what is looked for there is missing, and says so, instead of
// being looked for in the working folder or the system's.
const fs::path& prefix() {
    static const fs::path found = [] {
        fs::path prefix = findPrefix(program());
        return prefix.empty() ? installedPrefix(program()) : prefix;
    }();
    return found;
}

}  // namespace

fs::path data() {
    const std::string chosen = Settings::value(Setting::ResourcesDir);
    if (!chosen.empty()) return chosen;
    return prefix() / KELANG_DATA_SUBDIR;
}

fs::path firstUseLibrary(std::string_view file) {
    return prefix() / KELANG_LIBRARY_SUBDIR / file;
}

void* firstUseEntryPoint(const fs::path& library, const char* symbol, std::string& why) {
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = handle ? ::dlsym(handle, symbol) : nullptr;
    if (!entry) why = ::dlerror();
    return entry;
}

}  // namespace platform::programFolders
