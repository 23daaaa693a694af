#pragma once
// A fresh temporary folder as the app's home (KELANG_HOME) for one benchmark run, removed at the end.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace benchmarks {

class ScratchHome {
public:
    ScratchHome() {
        std::string folder = (std::filesystem::temp_directory_path() / "kelang-bench-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return;
        path_ = folder;
        ::setenv("KELANG_HOME", path_.c_str(), 1);
    }
    ~ScratchHome() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    // Empty when no folder could be made.
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

}  // namespace benchmarks
