#pragma once
// Three one-time guides after the tutorial: Fever time (its start, then its 3x claim), Time
// travel (the side menu's button) and Allspark (a tap opens its panel). Each is loaded when
// its moment comes, shows once at a time, and clears its saved flag when it ends.
#include <any>
#include <string_view>

#include "engine/scene.h"
#include "engine/ui.h"
#include "screens/guide_mask.h"

// Fever time's guide ("UI/Guide4"): the fever, the start button, then the 3x claim.
class CrazyTimeGuide : public HoleOverlay {
  public:
    static constexpr std::string_view kPanel = "Canvas/Mid/CrazyPanel";
    // The first guide created; cleared when it goes.
    static inline CrazyTimeGuide* intance = nullptr;
    engine::Handle<engine::GameObject> _Step1, _Step2, _Step3;
    engine::Handle<engine::Text> text1, text2, text3, text4, text5;
    // 1 while the first step is shown, 2 afterwards.
    int step = 0;

    ~CrazyTimeGuide() override;
    // A guided fever has ended: the hole goes on the 3x claim.
    void Step3();
    // The guided 3x claim is paid: the guide is done for good.
    void Xiaohui();

  private:
    void on_awake() override;
    void on_start() override;
    void on_update() override;
    void on_destroy() override;
    void Step2();
    engine::GameObject* PanelButton(std::string_view name) const;
    // Set at the first frame without a finger down since the guide came.
    bool ready_ = false;
};

// Time travel's guide ("UI/Guide3"): a hole on the side menu's Time travel button until the
// player presses it.
class TimeTravelGuide : public HoleOverlay {
  public:
    static constexpr std::string_view kButton = "Canvas/Bot/MainScreen/LeftPanel/button_Left3";
    static inline TimeTravelGuide* intance = nullptr;
    engine::Handle<engine::GameObject> thisicon;
    engine::Handle<engine::Text> text;

    ~TimeTravelGuide() override;
    void Xiaohui();

  private:
    void on_awake() override;
    void on_start() override;
    void on_destroy() override;
};

// Allspark's guide ("UI/Guide2"): a button whose tap opens the Allspark panel.
class FireGuide : public engine::Component {
  public:
    static constexpr std::string_view kPanel = "Canvas/Mid/FirePanel";
    // The guide on screen, so a second trigger adds no copy.
    static inline FireGuide* intance = nullptr;
    // The Allspark button on the top bar, which the guide's hand points at.
    static constexpr std::string_view kButton = "Canvas/Bot/MainScreen/TopPanel/Fire_Button";
    engine::Handle<engine::Text> text;

    // What the hand points at, or null when the top bar has no Allspark button.
    engine::GameObject* Target() const { return target_.get(); }

    ~FireGuide() override;
    void Xiaohui();

  private:
    void on_awake() override;
    void on_start() override;
    void on_destroy() override;
    void on_late_update() override;
    engine::Handle<engine::GameObject> target_;
};

// Loads the guide `guide` ("UI/Guide2", "UI/Guide3", "UI/Guide4") under `layer`, unless a copy
// of it is already there. Returns the new guide's object, or null.
engine::GameObject* CreateGuide(std::string_view guide, engine::GameObject* layer);

// Makes the three guides available to object files.
void RegisterFeatureGuideComponents();
