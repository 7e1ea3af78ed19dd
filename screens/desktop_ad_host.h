#pragma once
// Ads and native tools inside the desktop window: a rewarded video the player watches for five
// seconds or closes early, interstitials that can be closed after three, the splash picture and
// toasts.
#include <functional>
#include <string>

#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/scripted_bridge.h"

// A full-window overlay above everything, counting in real time so a paused game does not
// stop it. Closing a video before the end counts as not watched.
class AdOverlay : public engine::Component {
  public:
    static constexpr double kVideoSeconds = 5;
    static constexpr double kInterstitialCloseAfter = 3;

    enum class Kind { RewardVideo, Interstitial };

    // Puts an overlay on the current scene; `finished` (videos only) is called exactly once.
    static AdOverlay* Show(Kind kind, const std::string& placement,
                           std::function<void(bool watched)> finished = {});

    // The player pressed the close button.
    void Close();
    double secondsLeft() const;
    bool closable() const;
    Kind kind() const { return kind_; }

  private:
    void on_update() override;
    void on_destroy() override;
    void Finish(bool watched);
    void Refresh();

    Kind kind_ = Kind::RewardVideo;
    std::function<void(bool)> finished_;
    double started_ = 0;
    bool done_ = false;
    engine::Handle<engine::Text> countdown_;
    engine::Handle<engine::Button> close_;
};

class WindowAdHost : public DesktopAdHost, public DesktopToolsHost {
  public:
    void PlayRewardVideo(const std::string& placement,
                         std::function<void(bool watched)> finished) override;
    void ShowInterstitial(const std::string& placement) override;
    void ShowSplash(const std::string& picture) override;
    void HideSplash() override;
    void ShowToast(const std::string& message) override;

  private:
    engine::Handle<engine::GameObject> splash_;
};
