#pragma once

#include <cstdint>
#include <utility>

namespace webdriver::detail {

// Intrusive reference count of every shared client object. The count is a
// plain integer: a client and all it owns stay on the thread that made it.
class SharedObjectBase {
public:
    SharedObjectBase() = default;
    SharedObjectBase(const SharedObjectBase&) = delete;
    SharedObjectBase& operator=(const SharedObjectBase&) = delete;
    virtual ~SharedObjectBase() = default;

    virtual void AddRef() { ++count_; }
    virtual void Release() {
        if (--count_ == 0) {
            delete this;
        }
    }

private:
    std::int32_t count_ = 0;
};

// Holds one count of a shared object. It keeps the pointer that is used
// (often an interface) beside the counted base of the same object, so the
// interface itself needs no counting and T may be incomplete where a holder
// is only copied or destroyed.
template <class T>
class Shared {
public:
    Shared() = default;

    template <class U>
    explicit Shared(U* object) : object_(object), base_(object) {
        if (base_ != nullptr) {
            base_->AddRef();
        }
    }

    template <class U>
    Shared(const Shared<U>& other) : object_(other.object_), base_(other.base_) {
        if (base_ != nullptr) {
            base_->AddRef();
        }
    }

    template <class U>
    Shared(Shared<U>&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), base_(std::exchange(other.base_, nullptr)) {}

    Shared(const Shared& other) : object_(other.object_), base_(other.base_) {
        if (base_ != nullptr) {
            base_->AddRef();
        }
    }

    Shared(Shared&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), base_(std::exchange(other.base_, nullptr)) {}

    Shared& operator=(Shared other) noexcept {
        std::swap(object_, other.object_);
        std::swap(base_, other.base_);
        return *this;
    }

    ~Shared() {
        if (base_ != nullptr) {
            base_->Release();
        }
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    template <class U>
    friend class Shared;

    T* object_ = nullptr;
    SharedObjectBase* base_ = nullptr;
};

// Makes a shared object and puts it straight into its first holder.
template <class T, class... Args>
Shared<T> MakeShared(Args&&... args) {
    return Shared<T>(new T(std::forward<Args>(args)...));
}

}  // namespace webdriver::detail
