#pragma once
// The phone-book lookup behind the dial pad: every t_book entry whose number begins with the typed number, in the
// order the entries were written.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calls/dialpad/SearchModel.h"

namespace calls {

// The matches of one search. Their count is known at once; a search that matches many entries reads only its
// first page, and the later ones, in the same order, when they are asked for (the list scrolling to them). The
// matches are the entries written before the search: entries written after it never join it.
class MatchList {
public:
    MatchList() = default;
    // Matches read in full.
    MatchList(std::vector<SearchModel> all);  // NOLINT(google-explicit-constructor): a list is its matches

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Reads the page holding `index` when it has not been read yet (on the calling thread).
    const SearchModel& operator[](size_t index) const;
    const SearchModel& front() const { return (*this)[0]; }
    // Every match, all read now.
    std::vector<SearchModel> all() const;
    // The name of the match whose number is `number` exactly, if there is one.
    std::optional<std::string> nameOf(const std::string& number) const;

    friend bool operator==(const MatchList& a, const MatchList& b) { return a.all() == b.all(); }

private:
    friend MatchList searchPhoneBook(const std::string& prefix);
    // Where the matches are: the rows up to `lastId` whose number is LIKE `pattern`, in the database at `path`.
    struct Source {
        std::filesystem::path path;
        std::string pattern;
        std::int64_t lastId = 0;
    };
    void readThrough(size_t index) const;

    size_t count_ = 0;
    mutable std::vector<SearchModel> read_;
    std::shared_ptr<const Source> source_;  // null when every match was read at once
    mutable std::int64_t readUpToId_ = 0;   // the id of the last match read
};

// The entries of the stored account's phone book whose number starts with `prefix` ("*" and "#" are ordinary
// characters), in the order they were written. Opens the database for this one search. An empty prefix, a
// database that cannot be opened and a phone book that does not exist yet all give no entries.
MatchList searchPhoneBook(const std::string& prefix);

}  // namespace calls
