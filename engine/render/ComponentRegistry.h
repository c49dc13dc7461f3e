#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

// The live components of one kind in the current runtime, in creation order, active
// or not, so that the renderer need not search every scene each frame. Components
// add themselves when made and remove themselves when destroyed.
template <typename T>
class ComponentRegistry : public RuntimeSystem {
public:
    // Lists `item` in the current runtime's registry, made on first use.
    static void Add(T& item) {
        auto& registry = Runtime::Current().System<ComponentRegistry<T>>();
        registry.items_.push_back(&item);
        ++registry.version_;
    }
    // Takes `item` off the list; nothing when there is no registry (the runtime is gone).
    static void Remove(T& item) {
        if (ComponentRegistry* registry = Find()) {
            std::erase(registry->items_, &item);
            ++registry->version_;
        }
    }
    // The registry of the current runtime, or null when none of these was ever made.
    static ComponentRegistry* Find() {
        Runtime* rt = Runtime::CurrentOrNull();
        return rt ? rt->FindSystem<ComponentRegistry<T>>() : nullptr;
    }

    const std::vector<T*>& Items() const { return items_; }
    // Changes whenever one is added or removed.
    std::uint64_t Version() const { return version_; }

private:
    std::vector<T*> items_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
