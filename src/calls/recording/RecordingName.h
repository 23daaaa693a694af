#pragma once
// Names of recordings: the moment the recording started ("MM-dd HH:mm") followed by ".aiff", one name for both
// the audio file (Caches) and its entry (Documents). A second recording in the same minute gets " (2)" before the
// extension (then " (3)", ...), so it never replaces the files of the first.

#include <filesystem>
#include <string>

namespace calls {

std::string freeRecordingName(const std::string& startText, const std::filesystem::path& audioFolder,
                              const std::filesystem::path& entryFolder);

}  // namespace calls
