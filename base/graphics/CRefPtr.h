/*
 * Shares ownership of one object between copies through a separately allocated holder. Copying
 * raises the holder's count, moving hands the holder over with the count unchanged, and Release
 * gives this pointer's share back. A default, moved-from or null-built pointer has no holder, and
 * its Count is 0.
 */
#pragma once
// A shared pointer of the graphics layer: a holder of the object and a count changed atomically;
// the last release deletes the object through its virtual destructor, then the holder.
#include <atomic>
#include <cstdint>
#include <utility>

namespace CoreQuastel {

template <class T>
class CRefPtr {
public:
    CRefPtr() = default;
    // An object may enter through this constructor only once: a second holder would have its own
    // count and delete the object again.
    explicit CRefPtr(T* object) : holder_(object ? new Holder{object, 1} : nullptr) {}
    CRefPtr(const CRefPtr& other) : holder_(other.holder_) { AddRef(); }
    CRefPtr(CRefPtr&& other) noexcept : holder_(std::exchange(other.holder_, nullptr)) {}
    ~CRefPtr() { Release(); }

    CRefPtr& operator=(const CRefPtr& other)
    {
        if (holder_ != other.holder_) {
            Holder* old = holder_;
            holder_ = other.holder_;
            // The new holder gains its count before the old one is released, since deleting the
            // old object may destroy `other` too.
            AddRef();
            Release(old);
        }
        return *this;
    }
    CRefPtr& operator=(CRefPtr&& other) noexcept
    {
        if (this != &other) {
            Release();
            holder_ = std::exchange(other.holder_, nullptr);
        }
        return *this;
    }

    T* get() const { return holder_ ? holder_->object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    std::int32_t Count() const { return holder_ ? holder_->count.load() : 0; }

private:
    struct Holder {
        T* object;
        std::atomic<std::int32_t> count;
    };

    void AddRef()
    {
        if (holder_) holder_->count.fetch_add(1);
    }
    void Release() { Release(std::exchange(holder_, nullptr)); }
    static void Release(Holder* h)
    {
        // fetch_sub returns the count before the subtraction, so 1 marks the last owner.
        if (h && h->count.fetch_sub(1) == 1) {
            delete h->object;
            delete h;
        }
    }

    Holder* holder_ = nullptr;
};

}  // namespace CoreQuastel
