#pragma once
// A pointer to a component's physics-world record that a copy of the component
// does not inherit: the copy registers itself when it is enabled.

namespace rt::physics {

template <typename T>
struct Handle {
    T* ptr = nullptr;
    Handle() = default;
    Handle(const Handle&) {}
    Handle& operator=(const Handle&) { return *this; }
    T* operator->() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

}  // namespace rt::physics
