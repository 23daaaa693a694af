#include "calls/dialpad/MatchSearch.h"

namespace calls {

MatchSearch::MatchSearch(Query query, Executor background, Executor main)
    : query_(std::move(query)), background_(std::move(background)), main_(std::move(main)) {}

void MatchSearch::start(const std::string& number, Apply apply) {
    const std::uint64_t generation = ++*newest_;
    // The background side only carries `newest` over to the main thread, where it is compared.
    background_([query = query_, main = main_, newest = newest_, generation, number, apply = std::move(apply)] {
        auto matches = query(number);
        main([newest, generation, apply, matches = std::move(matches)] {
            if (*newest == generation) apply(matches);
        });
    });
}

}  // namespace calls
