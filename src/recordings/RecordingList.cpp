/*
 * Collects the recording entries below Documents and turns them into rows. entryFiles walks the
 * tree and keeps regular .aiff files within the size limit, with their write times. readRecordings
 * sorts them newest first and reads each entry's texts. recordingAudioFile maps a row's date to
 * its audio file in Caches.
 */
#include "recordings/RecordingList.h"

#include <algorithm>
#include <optional>

#include "calls/recording/RecordingEntry.h"
#include "platform/Log.h"

namespace account {
namespace {

namespace fs = std::filesystem;

struct Found {
    fs::path path;
    fs::file_time_type written;
};

std::vector<Found> entryFiles(const fs::path& documents) {
    std::vector<Found> found;
    std::error_code ec;
    // Symbolic links to folders are not followed (a link back up would never end); unreadable folders are skipped.
    fs::recursive_directory_iterator it(documents, fs::directory_options::skip_permission_denied, ec), end;
    // increment(ec) reports errors instead of throwing. Any error ends the walk, and the files
    // found so far are kept.
    for (; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (entry.path().extension() != ".aiff") continue;
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) continue;  // a folder named "x.aiff", a dangling link
        const auto size = entry.file_size(fileEc);
        if (fileEc) continue;
        if (size > kMaxRecordingEntryBytes) {
            platform::logf("录音记录过大, 跳过: %s (%ju 字节)", entry.path().string().c_str(), size);
            continue;
        }
        // If the write time cannot be read, the file is still kept, with the smallest time, so it
        // sorts last.
        found.push_back({entry.path(), entry.last_write_time(fileEc)});
    }
    if (ec) platform::logf("录音目录无法读完: %s", ec.message().c_str());
    return found;
}

}  // namespace

std::vector<MyRecord> readRecordings(const fs::path& documents) {
    std::vector<Found> files = entryFiles(documents);
    std::sort(files.begin(), files.end(), [](const Found& a, const Found& b) {
        // Equal times fall back to the path in reverse order, so the order is the same on every
        // read.
        return a.written != b.written ? a.written > b.written : a.path > b.path;
    });
    std::vector<MyRecord> records;
    records.reserve(files.size());
    for (const Found& file : files) {
        const std::vector<std::string> texts =
            calls::readRecordingEntry(file.path).value_or(std::vector<std::string>{});
        const auto text = [&](size_t i) { return i < texts.size() ? texts[i] : std::string(); };
        MyRecord record;
        record.number = text(0);
        // For example, Documents/sub/x.aiff gives "sub/x", and its audio is then
        // Caches/sub/x.aiff.
        record.date = file.path.lexically_relative(documents).replace_extension().string();
        record.state = text(1);
        record.duration = text(2);
        records.push_back(std::move(record));
    }
    return records;
}

fs::path recordingAudioFile(const fs::path& caches, const std::string& date) {
    return caches / (date + ".aiff");
}

}  // namespace account
