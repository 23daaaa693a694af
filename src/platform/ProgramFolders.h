#pragma once
// Where the program finds what it ships beside itself: its pictures and samples (the data folder) and the
// libraries it loads on first use (the SIP engine, the browser engine). Both are found from the program's own
// place, never from the checkout it was built in, so an installed tree works wherever it is copied:
//
//   installed     PREFIX/bin/kelang, PREFIX/share/kelang/..., PREFIX/lib/kelang/lib*.so
//   build folder  BUILD/src/app/kelang (any depth), BUILD/share/kelang/..., BUILD/lib/kelang/lib*.so
//
// The installed layout is tried first: the program's folder, up the build's relative path from its program folder
// to its install prefix, holding share/kelang. Otherwise the program runs from a build folder: the nearest folder
// above the program holding CMakeCache.txt, which the build gives the same layout (its share/kelang links to the
// checkout's pictures). The setting `resources_dir` overrides the data folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::programFolders {

// PREFIX or BUILD as above for a program in `programFolder`; empty when it is neither installed nor in a build
// folder.
std::filesystem::path findPrefix(const std::filesystem::path& programFolder);

// The folder holding the running program (from /proc/self/exe).
std::filesystem::path program();

// The data folder: images/ and samples/.
std::filesystem::path data();

// The path of a library the program loads on first use, e.g. "libkelang_sipengine.so".
std::filesystem::path firstUseLibrary(std::string_view file);

// Opens the library at `library` and returns its entry point `symbol`; null, with `why` said, when it cannot be
// used. Every symbol is bound at once, so a library that does not fit this program is refused here, not at its first
// use.
void* firstUseEntryPoint(const std::filesystem::path& library, const char* symbol, std::string& why);

}  // namespace platform::programFolders
