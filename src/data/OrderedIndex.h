#pragma once
// A map that remembers insertion order: tables are listed in document order
// (shop lists, achievement kinds, random draws by position), and looked up by key.
// Values live in a deque, so references stay valid while entries are added.

#include <deque>
#include <unordered_map>
#include <utility>

template <typename K, typename V>
class OrderedIndex {
public:
    using Entry = std::pair<K, V>;

    // Adds key → value; false (and no change) when the key is already present.
    bool Add(const K& key, V value) {
        if (index_.count(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    // The entry of `key`, creating it with a default value when absent.
    V& GetOrAdd(const K& key) {
        auto it = index_.find(key);
        if (it != index_.end()) return entries_[it->second].second;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    // Position in insertion order.
    const Entry& At(std::size_t i) const { return entries_[i]; }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

private:
    std::deque<Entry> entries_;
    std::unordered_map<K, std::size_t> index_;
};
