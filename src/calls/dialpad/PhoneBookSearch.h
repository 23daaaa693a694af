#pragma once
// The phone-book lookup behind the dial pad: every t_book entry whose number begins with the typed number, in the
// order the entries were written.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calls/dialpad/SearchModel.h"

namespace calls {

struct PhoneBookCopy;

// The matches of one search. Their count is known at once; a search that matches many entries finds its first page,
// and the later ones, in the same order, when they are asked for (the list scrolling to them). The matches are the
// entries written before the search: entries written after it never join it.
class MatchList {
public:
    MatchList() = default;
    // Matches found in full.
    MatchList(std::vector<SearchModel> all);  // NOLINT(google-explicit-constructor): a list is its matches

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Finds the page holding `index` when it has not been found yet.
    const SearchModel& operator[](size_t index) const;
    const SearchModel& front() const { return (*this)[0]; }
    // Every match, all found now.
    std::vector<SearchModel> all() const;
    // The name of the match whose number is `number` exactly, if there is one.
    std::optional<std::string> nameOf(const std::string& number) const;

    friend bool operator==(const MatchList& a, const MatchList& b) { return a.all() == b.all(); }

private:
    friend MatchList searchPhoneBook(const std::string& prefix);

    void findThrough(size_t index) const;

    size_t count_ = 0;
    mutable std::vector<SearchModel> found_;
    // Where the matches not found yet are: the entries of `book` from `nextRow_` on whose number starts with
    // `prefix_`. Null when every match was found at once.
    std::shared_ptr<const PhoneBookCopy> book_;
    std::string prefix_;
    mutable size_t nextRow_ = 0;
};

// The entries of the stored account's phone book whose number starts with `prefix` ("*" and "#" are ordinary
// characters), in the order they were written. An empty prefix, a database that cannot be opened and a phone book
// that does not exist yet all give no entries.
//
// The numbers are searched in a copy of the phone book held in memory, sorted by number; each search opens the
// database to check that the copy is still in step with it (store::phoneBookChanges() and the last entry's id), and
// reads the copy afresh when it is not.
MatchList searchPhoneBook(const std::string& prefix);

// Reads the copy of the stored account's phone book now, on the calling thread, so that the first search finds it
// ready.
void preparePhoneBookSearch();

}  // namespace calls
