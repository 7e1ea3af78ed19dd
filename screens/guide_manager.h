#pragma once
// The tutorial a new player goes through: an intro with the Mecha under attack, the free first
// repair, a repair that fails for lack of energy, taps on the crystal, the arm upgrades, a free
// time travel, the skill page and a skill upgrade; then the starting energy and the normal game.
// A dimmed overlay lets touches through only inside a hole over the control to use next.
#include <any>
#include <array>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/mesh3d.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "screens/guide_mask.h"

class TopPanel;

// The Mecha's short intro animation during the tutorial, driven by two triggers: "Action" (the
// hologram rises into place) and "Devol" (the attack: the Mecha shakes and flickers red).
// Removing the component puts the Mecha back as it was.
class GuideAnimation : public engine::Component {
  public:
    void SetTrigger(std::string_view trigger);

  private:
    void on_awake() override;
    void on_destroy() override;
    void Restore();

    bool saved_ = false;
    engine::Vec3 position_;
    float scale_ = 1;
    engine::Color hologram_;
    float hologram_fill_ = 0;
};

class GuideManager : public HoleOverlay {
  public:
    static constexpr int kTexts = 19;
    static constexpr std::string_view kFinalEnergy = "1000000000";
    // The time travel the tutorial gives, in seconds of production.
    static constexpr int64_t kFreeTravelSeconds = 1080;

    engine::Handle<engine::GameObject> step0, step01, step02, step03, step1, step2, step4, step5,
        step901, step903, step10;
    // The Mecha model: carries the intro animation and the viewer's Rotation.
    engine::Handle<engine::GameObject> animator;
    engine::Handle<engine::GameObject> Gaosi;
    engine::Handle<engine::GameObject> click;
    // The main game UI, hidden during the intro.
    std::vector<engine::Handle<engine::GameObject>> UIPanel;
    bool IsStep6 = false;
    // The first tutorial created; cleared when it goes.
    static inline GuideManager* intance = nullptr;
    int step = 0;
    engine::Handle<TopPanel> topPanel;
    std::array<engine::Handle<engine::Text>, kTexts> wenben;
    engine::Handle<engine::Text> UpdateText;
    engine::Handle<engine::GameObject> iconenergy, textsetp1;
    // The time travel panel, when the scene has one.
    engine::Handle<engine::GameObject> timepanel;
    engine::Color Grey{0, 0, 0, 0.9f};
    // Scene paths of what lies outside the tutorial's file: the main UI hidden during the
    // intro, and the Mecha models ("...Robo" + the Mecha's number).
    std::vector<std::string> uiPanelPaths;
    std::string animatorPath;

    // Scene paths of what the holes go over.
    static constexpr std::string_view kPartButton =
        "Canvas/Bot/MainScreen/BotPanel/Scroll View/Content/right1/Row";
    static constexpr std::string_view kCrystal = "Canvas/Bot/MainScreen/TopPanel/Click";
    static constexpr std::string_view kEnergyCounter =
        "Canvas/Bot/MainScreen/TopPanel/TopBar/EnergyPanel";
    static constexpr std::string_view kTimeTravelButton =
        "Canvas/Bot/MainScreen/LeftPanel/button_Left3";
    static constexpr std::string_view kSkillTab = "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab5";
    static constexpr std::string_view kTimeTravelPanel = "Canvas/Mid/TimeTravel";
    static constexpr std::string_view kDailyPrice = "Canvas/Mid/DailyPrice";

    ~GuideManager() override;

    void Step0();
    void Step01();
    void Step02();
    void Step03();
    void Step1();
    void Step1button();
    void Step2();
    void Step3();
    void Step4();
    void Step5();
    void Step901();
    void Step903();
    void Step10();
    void Finish();
    // The step a caller elsewhere names: 4, 5, 901, 903 or 10.
    void ToStep(int n);
    void ChangeLan(const std::any& info);

    // The free time travel paid by the tutorial itself when the scene has no time travel panel.
    void FreeTimeTravel();

    // The intro's language switch: every screen changes to `language` (0 Chinese, 1 English)
    // and the choice is saved at once, so the tutorial started again after a kill keeps it.
    void ChooseLanguage(int language);

  private:
    void on_awake() override;
    void on_start() override;
    void on_update() override;
    void on_destroy() override;

    void Taps();
    void ShowLanguageChoice();
    bool OnLanguageSwitch(engine::Vec2 point) const;
    engine::GameObject* SkillButton() const;
    engine::GameObject* FreeTravelButton() const;

    uint64_t button_frame_ = ~uint64_t{0};
};

// Makes the tutorial and its Mecha animation available to scene files.
void RegisterGuideManagerComponents();
