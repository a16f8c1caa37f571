/*
 * Decides whether a keyed use fits its allowance. Allow hashes the key to one bucket per row,
 * Level refills each for the seconds passed since it was last touched, and tokens leave both or
 * neither. No timer runs.
 */
#include "srv/RateLimiter.h"

#include <algorithm>
#include <random>

namespace srv {

namespace {
// FNV-1a over the key, then a 64-bit finaliser, both seeded with the secret.
uint64_t Hash(std::string_view key, uint64_t seed) {
    uint64_t h = 1469598103934665603ull ^ seed;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}
}  // namespace

RateLimiter::RateLimiter(int allowance, int windowSeconds)
    : capacity_(static_cast<float>(allowance)),
      perSecond_(allowance > 0 ? static_cast<float>(allowance) / static_cast<float>(std::max(1, windowSeconds)) : 0) {
    std::random_device rd;
    for (uint64_t& s : secret_) s = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    if (allowance > 0) slots_.resize(kSlots);
}

float RateLimiter::Level(Bucket& b, int64_t now) const {
    const auto t = static_cast<uint32_t>(now);
    // Allow never takes more than a bucket holds, so a drained one stops at 0 and isn't mistaken
    // for new.
    if (b.tokens < 0) {
        b.tokens = capacity_;
    } else if (t > b.at) {
        // With 30 per 60 seconds, 10 idle seconds add 5 tokens.
        b.tokens = std::min(capacity_, b.tokens + static_cast<float>(t - b.at) * perSecond_);
    }
    // If the clock steps back, keeping the later second stops the same time being refilled twice.
    b.at = std::max(b.at, t);
    return b.tokens;
}

bool RateLimiter::Allow(std::string_view key, int64_t now, int cost) {
    if (slots_.empty()) return true;
    Bucket& a = slots_[Hash(key, secret_[0]) % kSlots][0];
    Bucket& b = slots_[Hash(key, secret_[1]) % kSlots][1];
    // Taking the references before locking works because slots_ is sized only in the constructor.
    std::lock_guard<std::mutex> lock(mutex_);
    const auto n = static_cast<float>(cost);
    if (Level(a, now) < n || Level(b, now) < n) return false;
    a.tokens -= n;
    b.tokens -= n;
    return true;
}

}  // namespace srv
