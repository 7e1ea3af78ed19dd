#pragma once
// The Lucky draw: a wheel of 12 boxes. A spin costs a spin ticket, 5 gems without one, or a
// video; the prize is drawn and credited at once, then a highlight runs around the wheel and
// stops on the drawn box, where the prize is announced.
#include <any>
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "boosters/lucky_draw.h"
#include "engine/scene.h"
#include "engine/tasks.h"
#include "engine/ui.h"
#include "framework/basepanel.h"
#include "framework/event_center.h"

class LuckyTimePanel : public Basepanel {
  public:
    enum class _StartType { CoastTimes, CoastDiamond, AddStart };
    static constexpr int kGemPrice = 5;
    // The wheel's pace: the laps before the last, then the last lap, then the pause on the box.
    static constexpr float kFastMove = 0.06f;
    static constexpr double kFastWait = 0.08;
    static constexpr float kSlowMove = 0.08f;
    static constexpr double kSlowWait = 0.1;
    static constexpr double kStopWait = 0.5;
    static constexpr int kFullLaps = 3;

    // The highlight over the boxes ("MaskSpirte").
    engine::Handle<engine::GameObject> masktransform;
    // The reward dialog; empty: the scene's own.
    engine::Handle<engine::Component> award;
    // The 12 boxes in wheel order; box i holds prize i.
    std::array<engine::Handle<engine::GameObject>, lucky::kBoxes> boxList;
    // The boxes of the last lap: boxList[0] to boxList[index].
    std::vector<engine::Handle<engine::GameObject>> choosebox;
    // The drawn box.
    int index = 3;
    // The box where the highlight stopped last.
    int record = 3;
    engine::Handle<engine::Button> button_times;
    engine::Handle<engine::Button> button_add;
    engine::Handle<engine::Button> button_close;
    std::string a = "抽奖卷剩余：";
    std::string b = "张";
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> Free;
    engine::Handle<engine::Text> Once;
    engine::Handle<engine::Text> describe;

    // Whether the wheel is turning.
    bool spinning() const { return spinning_; }

    // The ticket count, the gem mark and what "One_Button" does.
    void Refresh(const std::any& info = {});
    // A spin paid `kind`'s way.
    void StartLucky(_StartType kind);
    void ChangeLan(const std::any& info) override;

    // Moves the highlight box to box and announces the prize; run by the wheel's task.
    void Stopped();

  private:
    void on_start() override;
    void on_enable() override;
    void on_disable() override;

    // Draws the box, credits the prize to the records and starts the wheel.
    void Spin();
    // A watched video's spin: at once, or queued while the wheel is busy or hidden.
    void VideoSpin();
    // Runs the wheel to `box`, whose prize is already in the records.
    void Turn(int box);
    // The wheel for the next queued video spin, if the wheel is free and shown.
    void TurnOwed();
    engine::Task TurnOwedAfterDialog();
    bool DialogShown() const;
    void SetButtons(bool on);
    void Announce(int box);

    EventSubscription lucky_change_;
    engine::TaskHandle wheel_;
    bool spinning_ = false;
    // A prize credited whose wheel was cut short (the panel hidden mid-spin): announced when
    // the panel shows again.
    int unannounced_ = -1;
    // Video spins drawn and credited while the wheel was busy or hidden, waiting for their wheel.
    std::deque<int> owed_;
};
