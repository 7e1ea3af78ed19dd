#pragma once
// The five layer roots of the interface under "Canvas", and panels loaded by name onto them.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene.h"
#include "framework/base.h"
#include "framework/basepanel.h"
#include "framework/res_manager.h"

enum class E_UI_layer { Bot = 0, Mid = 1, Top = 2, System = 3 };

class UIManager : public BASE<UIManager> {
  public:
    // Finds the layers in the current scene and loads the input event dispatcher, which
    // survives scene changes.
    UIManager();

    // Panels shown through ShowPanel, by name; they stay for the life of the process.
    std::map<std::string, engine::Handle<Basepanel>, std::less<>> paneldic;

    engine::Handle<engine::GameObject> bot;
    engine::Handle<engine::GameObject> mid;
    engine::Handle<engine::GameObject> top;
    engine::Handle<engine::GameObject> system;
    engine::Handle<engine::GameObject> SecondConmend;
    engine::Handle<engine::GameObject> Canvas;

    // Shows a known panel again (no callback). Otherwise loads "UI/" + panelName in the
    // background, puts it on `layer` at local position 0 and scale 1, hands its T to
    // `callback` and files it. Asked again while that first load runs, it does nothing more.
    template <typename T = Basepanel>
    void ShowPanel(std::string panelName, E_UI_layer layer, std::function<void(T*)> callback = {}) {
        if (ShowKnown(panelName) || !BeginLoad(panelName)) return;
        ResManager::GetInstance().LoadAsync<engine::GameObject>(
            "UI/" + panelName, [this, panelName, layer, alive = engine::OwnerRef(owner_),
                                callback = std::move(callback)](engine::GameObject* made) {
                if (alive.expired()) return;
                if (!Place(panelName, layer, made)) return;
                if (callback) {
                    if constexpr (std::is_same_v<T, engine::GameObject>) {
                        callback(made);
                    } else {
                        callback(made->GetComponent<T>());
                    }
                }
                File(panelName, made);
            });
    }
    // Hides a known panel; a name never shown does nothing.
    void HidePanel(std::string_view panelName);

    // The root of `layer`; values outside the four give Bot.
    engine::GameObject* GetLayerFather(E_UI_layer layer);
    // Looks the layer roots up again (after the game scene is loaded).
    void FindLayers();
    bool loading(std::string_view panelName) const { return loading_.count(panelName) != 0; }

  private:
    bool ShowKnown(std::string_view panelName);
    bool BeginLoad(const std::string& panelName);
    bool Place(const std::string& panelName, E_UI_layer layer, engine::GameObject* made);
    void File(const std::string& panelName, engine::GameObject* made);

    std::set<std::string, std::less<>> loading_;
    std::shared_ptr<engine::OwnerState> owner_ = engine::MakeOwner("UIManager");
};
