#pragma once
// Reuse of short-lived UI objects (toasts, tap particles, floating numbers). An object is
// pooled under a key that is both the game path of the prefab it is made from and its name.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"
#include "framework/base.h"

// The pool the game's screens use.
class PoolManager : public BASE<PoolManager> {
  public:
    PoolManager();

    // Idle objects per key, oldest first; all inactive. Handles of objects destroyed since
    // (a scene change) are skipped when taken.
    std::map<std::string, std::vector<engine::Handle<engine::GameObject>>, std::less<>>
        poolDictionary;

    // The oldest idle object under `name`, or a new copy of the prefab at path `name` named
    // `name`; activated either way, parent and placement untouched. Null (logged) when no
    // prefab has that path.
    engine::GameObject* Getobj(std::string_view name);
    // Appends `obj` to the idle list of `name` and deactivates it; its parent is kept.
    void Pushobj(std::string_view name, engine::GameObject* obj);
    // Forgets every idle list; the objects themselves are not destroyed.
    void clear();

    // Objects made from prefabs so far (what a warm pool keeps at zero).
    size_t created() const { return created_; }

  private:
    size_t created_ = 0;
};

// Registers the pool's components (Destory, ClickDestory, ObjectPool) with the scene files.
void RegisterPoolComponents();

// The reminder toast: gives itself back to PoolManager `time` seconds of game time after each
// showing.
class Destory : public engine::Component {
  public:
    engine::Handle<engine::Image> bk;
    engine::Handle<engine::Text> text;
    float time = 1.1f;
    float temp = 1;

    void Destorymyself();

  private:
    void on_enable() override;
};

// Short effects: back to PoolManager 0.5 seconds of game time after each showing.
class ClickDestory : public engine::Component {
  public:
    static constexpr double kDelay = 0.5;
    void GotoPool();

  private:
    void on_enable() override;
};

// A pool that keeps each key's idle objects under a holder object of the root "pool".
class Drawer {
  public:
    Drawer(engine::GameObject* pushobj, engine::GameObject* pool);
    void Push(engine::GameObject* obj);
    // The oldest idle object, activated and moved to the scene root; null when empty.
    engine::GameObject* Get();
    bool empty() const;

    engine::Handle<engine::GameObject> FatherSet;
    std::vector<engine::Handle<engine::GameObject>> Drawerobj;
};

class PoolManager2 : public BASE<PoolManager2> {
  public:
    std::map<std::string, Drawer, std::less<>> pooldictionary;
    engine::Handle<engine::GameObject> pool;

    // From the drawer of `name`, or a new copy of the prefab at `name` (left as built).
    engine::GameObject* GetObject(std::string_view name);
    void Pushobj(std::string_view name, engine::GameObject* obj);
    void clear();
};

// Base of components on objects of an ObjectPool; Initialize runs when one is taken again.
class ObjectPoolBase : public engine::Component {
  public:
    virtual void Initialize() {}
};

// A pool living in the scene: its own object parents the idle objects.
class ObjectPool : public engine::Component {
  public:
    static constexpr double kInitDelay = 0.5;
    static inline engine::Handle<ObjectPool> instance;

    std::map<std::string, std::vector<engine::Handle<engine::GameObject>>, std::less<>> pool;

    void ReturnObject(engine::GameObject* go);
    // An idle object of `key` placed at `position` and `rotation` (scale as it was), or a new
    // copy of "Prefabs/" + key there, named `key`.
    engine::GameObject* CreateObject(std::string_view key, engine::Vec2 position, float rotation,
                                     bool isInitialize);
    void DestroyThisObject(engine::GameObject* go);
    // Returns every child of the pool's own object to the pool.
    void Init();

  private:
    void on_start() override;
};
