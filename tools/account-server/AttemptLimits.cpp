/*
 * Counts, in memory, the verification codes sent per number and per client address over a sliding
 * 24 hours, and the runs of wrong passwords per key that lock it for a while. takeCode both checks
 * and records; locked, failed and succeeded form the password cycle; forgetOld prunes entries that
 * can no longer limit anything.
 */
#include "AttemptLimits.h"

namespace {

constexpr double kDay = 24 * 3600;

// Times are pushed in rising order, so the oldest sit at the front; a time exactly a day old is
// dropped.
void dropBefore(std::deque<double>& times, double since) {
    while (!times.empty() && times.front() <= since) times.pop_front();
}

}  // namespace

bool AttemptLimits::takeCode(const std::string& number, const std::string& address, double now) {
    auto& byNumber = codesByNumber_[number];
    auto& byAddress = codesByAddress_[address];
    dropBefore(byNumber, now - kDay);
    dropBefore(byAddress, now - kDay);
    // The interval is checked first: with codeInterval 60, a last code at 1000 refuses every
    // request until 1060.
    if (!byNumber.empty() && now - byNumber.back() < settings_.codeInterval) return false;
    if (static_cast<int>(byNumber.size()) >= settings_.codesPerNumberPerDay) return false;
    if (static_cast<int>(byAddress.size()) >= settings_.codesPerAddressPerDay) return false;
    byNumber.push_back(now);
    byAddress.push_back(now);
    return true;
}

bool AttemptLimits::locked(const std::string& key, double now) const {
    const auto it = failures_.find(key);
    return it != failures_.end() && now < it->second.lockedUntil;
}

void AttemptLimits::failed(const std::string& key, double now) {
    Failures& f = failures_[key];
    f.last = now;
    // With failuresBeforeLock 5, the fifth failure locks the key for lockTime and the count starts
    // over.
    if (++f.inARow < settings_.failuresBeforeLock) return;
    f.inARow = 0;
    f.lockedUntil = now + settings_.lockTime;
}

void AttemptLimits::forgetOld(double now) {
    for (auto* codes : {&codesByNumber_, &codesByAddress_})
        for (auto it = codes->begin(); it != codes->end();) {
            dropBefore(it->second, now - kDay);
            it = it->second.empty() ? codes->erase(it) : std::next(it);
        }
    // A run of failures followed by a lock's time without one no longer counts towards a lock.
    for (auto it = failures_.begin(); it != failures_.end();)
        it = now >= it->second.lockedUntil && now - it->second.last > settings_.lockTime ? failures_.erase(it)
                                                                                         : std::next(it);
}
