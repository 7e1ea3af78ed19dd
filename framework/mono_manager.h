#pragma once
// The per-frame host for code that is not a scene component: audio, timers of plain managers,
// background loads. It lives on the scene object "MonoConcroler", which survives scene changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene.h"
#include "engine/tasks.h"
#include "framework/base.h"

class MonoConcroler : public engine::Component {
  public:
    // Calls `fun` once per frame from this component's Update, in the order added.
    uint64_t AddUpdate(std::function<void()> fun);
    // Removes that one callback; removing during the frame's calls skips it at once.
    void RemoveUpdate(uint64_t id);
    size_t updateCount() const { return updates_.size(); }

    // A task owned by this component: it runs while the host is active.
    engine::TaskHandle StartCoroutine(engine::Task task);
    void StopCoroutine(engine::TaskHandle handle);

  private:
    void on_update() override;
    struct Entry {
        uint64_t id;
        std::function<void()> fun;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> updates_;
    uint64_t last_id_ = 0;
};

class MonoManager : public BASE<MonoManager> {
  public:
    // Makes the host object in the current World.
    MonoManager();
    ~MonoManager();

    uint64_t AddUpdate(std::function<void()> fun);
    void RemoveUpdate(uint64_t id);
    engine::TaskHandle StartCoroutine(engine::Task task);
    void StopCoroutine(engine::TaskHandle handle);

    // The host; made again in the current World if its object was destroyed.
    MonoConcroler& controller();

  private:
    engine::Handle<MonoConcroler> controller_;
};
