/*
 * Keeps the table that lets a handle notice its target is gone: each object holds one slot for its
 * lifetime, and resolving compares the generation kept in the handle with the slot's.
 */
#include "engine/core/Ref.h"

namespace engine {

Trackable::Trackable() : handleIndex_(detail::HandleTable::Get().Acquire(this)) {}
Trackable::~Trackable() { detail::HandleTable::Get().Release(handleIndex_); }
std::uint32_t Trackable::HandleGeneration() const { return detail::HandleTable::Get().Generation(handleIndex_); }

namespace detail {

HandleTable& HandleTable::Get() {
    static HandleTable table;
    return table;
}

std::uint32_t HandleTable::Acquire(Trackable* target) {
    std::uint32_t index;
    // A reused slot keeps its raised generation.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    return index;
}

void HandleTable::Release(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.target = nullptr;
    // Handles taken earlier hold the old number, so once 1 becomes 2 they resolve to null even
    // after the slot is reused.
    ++slot.generation;
    // A slot whose generation wrapped would make old handles valid again: retire it.
    if (slot.generation != 0) free_.push_back(index);
}

Trackable* HandleTable::Resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    return slot.generation == generation ? slot.target : nullptr;
}

}  // namespace detail
}  // namespace engine
