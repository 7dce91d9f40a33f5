#pragma once

#include <utility>

namespace velmo::app {

// Owns one system handle and gives it back with `Close` when it goes; moves,
// never copies.
template <typename Handle, void (*Close)(Handle)>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // For calls such as SetWindowRgn that take the handle over.
    Handle Release() { return std::exchange(handle_, nullptr); }

private:
    void Reset() {
        if (handle_) {
            Close(handle_);
        }
        handle_ = nullptr;
    }

    Handle handle_ = nullptr;
};

}  // namespace velmo::app
