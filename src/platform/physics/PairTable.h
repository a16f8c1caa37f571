#pragma once
// A small map from a pair of creation indices to a value, kept as a sorted
// vector (internal to the physics world). It walks in key order, as a
// std::map would, and once warm a step refills it without allocating.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace rt::physics {

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

template <typename V>
class PairTable {
public:
    using Entry = std::pair<PairKey, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void swap(PairTable& other) noexcept { items_.swap(other.items_); }

    iterator find(const PairKey& key) {
        auto it = LowerBound(key);
        return it != items_.end() && it->first == key ? it : items_.end();
    }
    bool count(const PairKey& key) const {
        auto it = std::lower_bound(items_.begin(), items_.end(), key,
                                   [](const Entry& e, const PairKey& k) { return e.first < k; });
        return it != items_.end() && it->first == key;
    }
    // Adds the entry unless the key is there already (the first one stays).
    void emplace(const PairKey& key, const V& value) {
        auto it = LowerBound(key);
        if (it != items_.end() && it->first == key) return;
        items_.insert(it, Entry(key, value));
    }
    // The value under the key, made with V() if it was not there.
    V& operator[](const PairKey& key) {
        auto it = LowerBound(key);
        if (it == items_.end() || it->first != key) it = items_.insert(it, Entry(key, V()));
        return it->second;
    }
    iterator erase(iterator it) { return items_.erase(it); }

    // Filling in bulk: Add entries in any order, then Seal puts them in key
    // order and drops repeated keys. Only for entries whose value follows
    // from the key (which of two equal keys stays is not defined); no lookups
    // in between.
    void Add(const PairKey& key, const V& value) { items_.emplace_back(key, value); }
    void Seal() {
        std::sort(items_.begin(), items_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        items_.erase(std::unique(items_.begin(), items_.end(),
                                 [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                     items_.end());
    }

private:
    iterator LowerBound(const PairKey& key) {
        return std::lower_bound(items_.begin(), items_.end(), key,
                                [](const Entry& e, const PairKey& k) { return e.first < k; });
    }
    std::vector<Entry> items_;
};

}  // namespace rt::physics
