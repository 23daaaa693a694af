#include "calls/dialpad/PhoneBookSearch.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>

#include "store/Database.h"

namespace calls {

// The phone book as it stood when read, never changed afterwards: searches and the lists they gave share it.
struct PhoneBookCopy {
    std::filesystem::path path;
    std::uint64_t changes = 0;            // store::phoneBookChanges() before it was read
    std::int64_t lastId = 0;              // the id of the last entry written, 0 when there is none
    std::vector<SearchModel> rows;        // in the order written
    std::vector<std::uint32_t> byNumber;  // positions in `rows`, sorted by number as SQLite's BINARY order sorts
};

namespace {

constexpr const char* kLastId = "select max(id) from t_book";
// The table's own order is the order the entries were written.
constexpr const char* kSelectAll = "select id, name, number from t_book";

// Up to this many matches are found at once; a search matching more finds pages of kPageRows.
constexpr size_t kFindWholeAtMost = 2000;
constexpr size_t kPageRows = 100;

bool startsWith(std::string_view number, std::string_view prefix) {
    return number.substr(0, prefix.size()) == prefix;
}

// Reads the whole phone book; nothing when it cannot be read.
std::shared_ptr<const PhoneBookCopy> readCopy(store::Database& db, const std::filesystem::path& path,
                                              std::uint64_t changes) {
    auto copy = std::make_shared<PhoneBookCopy>();
    copy->path = path;
    copy->changes = changes;
    store::Statement all(db, kSelectAll);
    std::int64_t lastId = 0;
    const bool read = all.each([&](const store::Statement& row) {
        lastId = row.integer(0);
        copy->rows.push_back(SearchModel{row.text(1), row.text(2)});
    });
    if (!read) return nullptr;
    copy->lastId = lastId;
    copy->byNumber.resize(copy->rows.size());
    for (size_t i = 0; i < copy->rows.size(); ++i) copy->byNumber[i] = static_cast<std::uint32_t>(i);
    const auto& rows = copy->rows;
    std::sort(copy->byNumber.begin(), copy->byNumber.end(),
              [&](std::uint32_t a, std::uint32_t b) { return rows[a].numberStr < rows[b].numberStr; });
    return copy;
}

// The newest copy read, for the next search to use while it is in step.
std::mutex gCopyMutex;
std::shared_ptr<const PhoneBookCopy> gCopy;

// The copy of the phone book at `path`, read afresh unless the one held is in step with it; nothing when the
// phone book cannot be read (there is none yet).
std::shared_ptr<const PhoneBookCopy> currentCopy(const std::filesystem::path& path) {
    // Taken before the database is read: a change committed after this makes the copy read now outdated.
    const std::uint64_t changes = store::phoneBookChanges();
    std::shared_ptr<const PhoneBookCopy> copy;
    store::inDatabase(path, [&](store::Database& db) {
        std::optional<std::int64_t> lastId;
        store::Statement last(db, kLastId);
        if (!last.each([&](const store::Statement& row) { lastId = row.integer(0); }) || !lastId) return;
        std::lock_guard lock(gCopyMutex);
        // A phone book dropped and written again, or written by another process, ends at another id.
        if (!gCopy || gCopy->path != path || gCopy->changes != changes || gCopy->lastId != *lastId)
            gCopy = readCopy(db, path, changes);
        copy = gCopy;
    });
    return copy;
}

}  // namespace

MatchList::MatchList(std::vector<SearchModel> all) : count_(all.size()), found_(std::move(all)) {}

void MatchList::findThrough(size_t index) const {
    if (index < found_.size() || !book_) return;
    const size_t wanted = std::max(found_.size() + kPageRows, index + 1);
    const auto& rows = book_->rows;
    while (found_.size() < wanted && nextRow_ < rows.size()) {
        const SearchModel& row = rows[nextRow_++];
        if (startsWith(row.numberStr, prefix_)) found_.push_back(row);
    }
}

const SearchModel& MatchList::operator[](size_t index) const {
    findThrough(index);
    return found_.at(index);
}

std::vector<SearchModel> MatchList::all() const {
    if (count_ > 0) findThrough(count_ - 1);
    return found_;
}

std::optional<std::string> MatchList::nameOf(const std::string& number) const {
    if (!book_) {
        for (const SearchModel& match : found_)
            if (match.numberStr == number) return match.nameStr;
        return std::nullopt;
    }
    // Numbers are unique: the one entry with this number, when it is a match.
    if (!startsWith(number, prefix_)) return std::nullopt;
    const auto& rows = book_->rows;
    const auto it = std::lower_bound(book_->byNumber.begin(), book_->byNumber.end(), number,
                                     [&](std::uint32_t i, const std::string& n) { return rows[i].numberStr < n; });
    if (it == book_->byNumber.end() || rows[*it].numberStr != number) return std::nullopt;
    return rows[*it].nameStr;
}

MatchList searchPhoneBook(const std::string& prefix) {
    MatchList list;
    if (prefix.empty()) return list;
    const auto book = currentCopy(store::databasePath());
    if (!book) return list;
    const auto& rows = book->rows;
    // The numbers starting with the prefix sit together in number order.
    const auto first = std::lower_bound(book->byNumber.begin(), book->byNumber.end(), prefix,
                                        [&](std::uint32_t i, const std::string& p) { return rows[i].numberStr < p; });
    const auto end = std::partition_point(first, book->byNumber.end(),
                                          [&](std::uint32_t i) { return startsWith(rows[i].numberStr, prefix); });
    const auto count = static_cast<size_t>(end - first);
    if (count == 0) return list;
    if (count <= kFindWholeAtMost) {
        // Few: put back in the order they were written.
        std::vector<std::uint32_t> positions(first, end);
        std::sort(positions.begin(), positions.end());
        list.found_.reserve(count);
        for (const std::uint32_t p : positions) list.found_.push_back(rows[p]);
        list.count_ = count;
        return list;
    }
    // Many: they lie close together in the written order, so walking it finds the first page at once.
    list.count_ = count;
    list.book_ = book;
    list.prefix_ = prefix;
    list.findThrough(0);
    return list;
}

void preparePhoneBookSearch() {
    currentCopy(store::databasePath());
}

}  // namespace calls
