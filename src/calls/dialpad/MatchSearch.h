#pragma once
// Runs the dial pad's phone-book searches one at a time on a background queue, in the order they were started,
// and hands each result back to the main thread, where only the result of the newest search started is applied:
// a result overtaken by a newer search is dropped, whatever order the results come back in.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "calls/dialpad/PhoneBookSearch.h"

namespace calls {

class MatchSearch {
public:
    using Query = std::function<MatchList(const std::string& number)>;
    using Executor = std::function<void(std::function<void()>)>;
    using Apply = std::function<void(const MatchList& matches)>;

    // `background` runs the queries (a serial queue), `main` brings results back to the main thread.
    MatchSearch(Query query, Executor background, Executor main);

    // Main thread. Searches for a copy of `number`; `apply` gets the result unless a newer search was started.
    void start(const std::string& number, Apply apply);

private:
    Query query_;
    Executor background_, main_;
    // The number of the newest search started; read and written on the main thread only.
    std::shared_ptr<std::uint64_t> newest_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace calls
