/*
 * Picks the first recording name that is free in both folders.
 */
#include "calls/recording/RecordingName.h"

namespace calls {

std::string freeRecordingName(const std::string& startText, const std::filesystem::path& audioFolder,
                              const std::filesystem::path& entryFolder) {
    auto taken = [&](const std::string& name) {
        std::error_code ec;
        return std::filesystem::exists(audioFolder / name, ec) || std::filesystem::exists(entryFolder / name, ec);
    };
    std::string name = startText + ".aiff";
    // With startText "03-05 14:20" the tries run "03-05 14:20.aiff", then "03-05 14:20 (2).aiff",
    // and so on; a failed existence check counts as free.
    for (int n = 2; taken(name); ++n) name = startText + " (" + std::to_string(n) + ").aiff";
    return name;
}

}  // namespace calls
