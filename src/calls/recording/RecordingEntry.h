#pragma once
// The recording entry beside each recorded call: an XML property list holding an array of three texts
// (the dialled number, the direction "呼出", the duration "%i分%i秒"), which the recordings list reads by position.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace calls {

// Writes the texts as an XML property-list array, atomically; false when the file cannot be written.
bool writeRecordingEntry(const std::filesystem::path& path, const std::vector<std::string>& texts);

// The texts of an entry (an element that is not a text reads as an empty text); nothing when the file is not a
// property-list array.
std::optional<std::vector<std::string>> readRecordingEntry(const std::filesystem::path& path);

}  // namespace calls
