#pragma once
// Handler lists of the UI toolkit (clicks, stage touches, controller changes).
// Handlers may add or remove handlers, or destroy widgets, while the list is
// being called: removals leave a gap that is closed once no call is running.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rt::ui {

template <typename... Args>
class EventList {
public:
    using Fn = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Fn fn) {
        int id = ++nextId_;
        entries_.push_back({id, std::make_shared<Fn>(std::move(fn))});
        return id;
    }
    // Replaces every handler with this one.
    int Set(Fn fn) {
        Clear();
        return Add(std::move(fn));
    }
    void Remove(int id) {
        for (auto& e : entries_) {
            if (e.id == id) {
                e.fn = nullptr;
                e.id = 0;
            }
        }
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) {
            e.fn = nullptr;
            e.id = 0;
        }
        Compact();
    }
    bool empty() const {
        for (const auto& e : entries_) {
            if (e.fn) return false;
        }
        return true;
    }
    void Call(Args... args) {
        ++calling_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
            // A handler may add handlers (the vector moves), so hold this one.
            std::shared_ptr<Fn> fn = entries_[i].fn;
            if (fn && *fn) (*fn)(args...);
        }
        --calling_;
        Compact();
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Fn> fn;
    };
    void Compact() {
        if (calling_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> entries_;
    int nextId_ = 0;
    int calling_ = 0;
};

}  // namespace rt::ui
