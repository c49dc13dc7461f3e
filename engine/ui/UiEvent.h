#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A list of callbacks fired together (a button's click, a slider's change).
// Listeners stay until removed. While the event runs, a listener may add or
// remove listeners, or destroy the event's owner: listeners removed meanwhile
// are skipped, listeners added meanwhile first run on the next Invoke.
template <typename... Args>
class UiEvent {
public:
    using ListenerId = std::uint32_t;
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;
    ~UiEvent() { RemoveAllListeners(); }

    // Attaches `listener`; the id (never 0) removes it again.
    ListenerId AddListener(Listener listener) {
        auto slot = std::make_shared<Slot>();
        slot->call = std::move(listener);
        const ListenerId id = nextId_++;
        entries_.push_back(Entry{id, std::move(slot)});
        return id;
    }
    // Detaches the listener with `id`; false when no such listener is attached.
    bool RemoveListener(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->id != id) continue;
            it->slot->attached = false;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    void RemoveAllListeners() {
        for (Entry& e : entries_) e.slot->attached = false;
        entries_.clear();
    }
    std::size_t ListenerCount() const { return entries_.size(); }

    // Calls every listener attached now, in the order they were added.
    void Invoke(Args... args) {
        // The copy keeps each callable alive while it runs, even if it removes
        // itself or the event goes away; `this` is not touched after a call.
        std::vector<std::shared_ptr<Slot>> snapshot;
        snapshot.reserve(entries_.size());
        for (const Entry& e : entries_) snapshot.push_back(e.slot);
        for (const std::shared_ptr<Slot>& slot : snapshot)
            if (slot->attached && slot->call) slot->call(args...);
    }

private:
    struct Slot {
        Listener call;
        bool attached = true;
    };
    struct Entry {
        ListenerId id;
        std::shared_ptr<Slot> slot;
    };
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
