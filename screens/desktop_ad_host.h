#pragma once
// Ads and native tools inside the desktop window: a rewarded video the player watches for five
// seconds or closes early, interstitials that can be closed after three, the splash picture and
// toasts.
#include <array>
#include <functional>
#include <string>

#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/scripted_bridge.h"

// An ad break over everything: a dim backdrop and a card with the title, a short trailer of
// the game's own Mechas, the time left and a close button, in the player's language. It counts
// in real time so a paused game does not stop it. Closing a video before the end counts as not
// watched. The placement is written to the log and, tiny, in the card's corner.
class AdOverlay : public engine::Component {
  public:
    static constexpr double kVideoSeconds = 5;
    static constexpr double kInterstitialCloseAfter = 3;
    // The placement label in the card's corner is no bigger than this.
    static constexpr int kPlacementFontSize = 20;

    enum class Kind { RewardVideo, Interstitial };

    // Puts an overlay on the current scene; `finished` is called exactly once, when it goes
    // (for an interstitial `watched` means nothing).
    static AdOverlay* Show(Kind kind, const std::string& placement,
                           std::function<void(bool watched)> finished = {});

    // The player pressed the close button.
    void Close();
    double secondsLeft() const;
    bool closable() const;
    Kind kind() const { return kind_; }

    // The countdown line with `seconds` left, in `language` (0 Chinese, 1 English).
    static std::string CountdownText(Kind kind, int seconds, int language);

  private:
    // Sparks twinkling over the trailer.
    static constexpr int kSparks = 4;

    void on_update() override;
    void on_destroy() override;
    void Finish(bool watched);
    void Refresh();
    void Animate(double elapsed);

    Kind kind_ = Kind::RewardVideo;
    int language_ = 1;
    std::function<void(bool)> finished_;
    double started_ = 0;
    bool done_ = false;
    engine::Handle<engine::Text> countdown_;
    engine::Handle<engine::Button> close_;
    engine::Handle<engine::Image> ring_;
    engine::Handle<engine::Image> progress_;
    std::array<engine::Handle<engine::Image>, kSparks> sparks_;
    engine::Handle<engine::Image> mecha_;
};

class WindowAdHost : public DesktopAdHost, public DesktopToolsHost {
  public:
    void PlayRewardVideo(const std::string& placement,
                         std::function<void(bool watched)> finished) override;
    void ShowInterstitial(const std::string& placement, std::function<void()> closed) override;
    void ShowSplash(const std::string& picture) override;
    void HideSplash() override;
    void ShowToast(const std::string& message) override;

  private:
    engine::Handle<engine::GameObject> splash_;
};
