#pragma once
// Writing a whole file so that readers (and a crash half-way) see either the old or the new content, never a mix:
// the bytes go to a temporary file beside the target, which then replaces it with one rename.

#include <filesystem>
#include <string_view>

namespace platform {

// Returns false (and leaves the old file untouched) when any step fails. With `durable` the data is flushed to the
// disk before the rename.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, bool durable = false);

}  // namespace platform
