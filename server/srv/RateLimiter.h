#pragma once
// Rates per client (an address, a device id) in a table of fixed size that
// nothing a client sends can empty.
//
// Each key hashes (with a secret drawn at start) to one slot in each of two
// rows of token buckets; a use is allowed when both of its buckets hold a
// token, and takes one from each. A bucket holds up to `allowance` tokens and
// refills `allowance` every `windowSeconds`. Many keys sharing slots can only make a
// limit stricter for a key whose two slots are both shared, never lift it:
// no table fills up, nothing is evicted, and a flood from fresh addresses
// never gives an exhausted one its allowance back. 2 × 32,768 slots of 8
// bytes: 512 KB, made only when a limit is set.

#include <array>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace srv {

class RateLimiter {
public:
    // `allowance` 0 or less: unlimited (Allow is always true).
    RateLimiter(int allowance, int windowSeconds);

    // One use of `key` at `now` (seconds); false, taking nothing, when over.
    bool Allow(std::string_view key, int64_t now) { return Allow(key, now, 1); }
    // `cost` uses at once (a batch): all or none.
    bool Allow(std::string_view key, int64_t now, int cost);

    static constexpr size_t kSlots = 32768;

private:
    struct Bucket {
        float tokens = -1;  // below 0: never used, full
        uint32_t at = 0;    // Unix seconds of the last refill
    };
    float Level(Bucket& b, int64_t now) const;

    float capacity_;
    float perSecond_;
    uint64_t secret_[2];
    std::mutex mutex_;
    std::vector<std::array<Bucket, 2>> slots_;
};

}  // namespace srv
