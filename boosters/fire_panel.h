#pragma once
// The Allspark panel: 25 counted videos earn 30 seconds of free part upgrades, one use a day
// plus the extra uses the Lucky draw gives. The timer runs on the per-frame host, so closing
// the panel does not stop a running Allspark.
#include <any>
#include <functional>
#include <string>

#include "engine/scene.h"
#include "engine/tasks.h"
#include "engine/ui.h"
#include "framework/basepanel.h"
#include "framework/event_center.h"

class AudioSource;

class FirePanel : public Basepanel {
  public:
    static constexpr float kSeconds = 30;
    static constexpr int kVideos = 25;

    // The panel; set when it first shows itself, cleared when it goes.
    static inline FirePanel* instance = nullptr;

    engine::Handle<engine::Image> FillImage;
    engine::Handle<engine::Text> ProgressText;
    engine::Handle<engine::Text> ButtonText;
    engine::Handle<engine::Button> FireButton;
    engine::Handle<engine::Image> AddImage;
    engine::Handle<engine::Text> des1;
    // 25 or more videos: the button switches the Allspark on instead of playing a video.
    bool CanUseFire = false;
    // Uses left today, or the seconds left while an Allspark runs.
    engine::Handle<engine::Text> TimeCount;
    engine::Handle<engine::GameObject> InfineImage;
    // The looping sound of a running Allspark.
    engine::Handle<AudioSource> temp;
    float FireTime = kSeconds;
    // The sparks shown while an Allspark runs.
    engine::Handle<engine::GameObject> particle;
    bool Using = false;

    std::string use = "使用";
    std::string useing = "使用中";
    std::string Go = "前往";
    std::string Describe1 = "点击使用开启火种权杖效果";
    std::string Describe2 = "观看次数不足，无法使用，点前往观看视频";
    std::string Descirbe3 = "您已获得无限能量特权";
    std::string Remind = "火种权杖效果结束，请前往再次触发";

    ~FirePanel() override;

    // The uses text: uses left, "/", the day's uses.
    void ShowUses();
    // The button, the progress and the status line from the uses and the videos counted.
    void RefreshButton();
    // "Fire_Button": a video towards the 25, or the Allspark switched on.
    void FireButtonClick();
    void Effect(bool on);
    void ChangeLan(const std::any& info) override;

    // The time left until local midnight as hours:minutes:seconds without leading zeros.
    static std::string UntilMidnight();

  private:
    void on_start() override;
    void on_enable() override;
    void on_destroy() override;

    void Start();
    void ShowCountdown();

    EventSubscription ads_add_;
    EventSubscription allspark_change_;
    engine::TaskHandle countdown_;
};
