#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

// Anything a Ref can point at. Registers a slot in the process-wide handle table
// on construction and releases it (bumping the generation) on destruction.
class Trackable {
public:
    Trackable();
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable();

    std::uint32_t HandleIndex() const { return handleIndex_; }
    std::uint32_t HandleGeneration() const;

private:
    std::uint32_t handleIndex_;
};

namespace detail {
// The slot table behind every Ref: index 0 is never used, so a zero Ref is empty.
class HandleTable {
public:
    static HandleTable& Get();
    std::uint32_t Acquire(Trackable* target);
    void Release(std::uint32_t index);
    Trackable* Resolve(std::uint32_t index, std::uint32_t generation) const;
    std::uint32_t Generation(std::uint32_t index) const { return slots_[index].generation; }

private:
    struct Slot {
        Trackable* target = nullptr;
        std::uint32_t generation = 1;
    };
    HandleTable() : slots_(1) {}
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};
}  // namespace detail

// A weak handle: an index and a generation. Reads as empty once its target is gone.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: handles are made from pointers everywhere
        if (target) Bind(static_cast<const Trackable*>(target));
    }
    Ref(T& target) { Bind(static_cast<const Trackable*>(&target)); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it has been destroyed.
    T* Get() const {
        if (index_ == 0) return nullptr;
        Trackable* t = detail::HandleTable::Get().Resolve(index_, generation_);
        return t ? static_cast<T*>(t) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }

    T* operator->() const {
        T* t = Get();
        ENGINE_ASSERT(t != nullptr, "dereferenced an empty handle");
        return t;
    }
    T& operator*() const { return *operator->(); }

    void Reset() { index_ = generation_ = 0; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    void Bind(const Trackable* t) {
        index_ = t->HandleIndex();
        generation_ = t->HandleGeneration();
    }
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A handle to the same target seen as a derived type; empty when the target is not one.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace engine
