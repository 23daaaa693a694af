#pragma once
// The recordings list's rows: every recording entry (".aiff") below the Documents folder, subfolders included,
// read as the outgoing-call screen writes it (dialled number, direction, duration). Newest entry file first.
// Entries that cannot be read give empty texts; files too large to be an entry, unreadable folders and symbolic
// links to folders are skipped. No Qt.

#include <filesystem>
#include <string>
#include <vector>

namespace account {

struct MyRecord {
    std::string number;
    std::string date;  // the entry's path below Documents without ".aiff": the shown date and the audio file's name
    std::string state;
    std::string duration;
};

inline constexpr std::uintmax_t kMaxRecordingEntryBytes = 64 * 1024;

std::vector<MyRecord> readRecordings(const std::filesystem::path& documents);

// The audio file of a row: the Caches folder joined with the row's date and ".aiff".
std::filesystem::path recordingAudioFile(const std::filesystem::path& caches, const std::string& date);

}  // namespace account
