#pragma once
// A list of listeners called in the order they were added (a control's onClick, onValueChanged).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Signal {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener; the same function added twice is called twice.
    uint64_t AddListener(Listener listener) {
        entries_.push_back(std::make_shared<Entry>(Entry{++last_id_, std::move(listener), true}));
        return last_id_;
    }
    void RemoveListener(uint64_t id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries_.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }
    size_t size() const { return entries_.size(); }

    // Listeners added while it runs wait for the next call; removed ones are skipped.
    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (e->alive) e->fn(args...);
        }
    }

  private:
    struct Entry {
        uint64_t id;
        Listener fn;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    uint64_t last_id_ = 0;
};

}  // namespace engine
