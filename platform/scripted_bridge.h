#pragma once
// The native side when there is none (desktop, headless, tests): it records every call and
// answers ad requests the way it is told, through the same report queue a device uses.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/native_bridge.h"

// The scene object the ad bridge's reports are addressed to.
inline constexpr std::string_view kSDKManagerObject = "SDKManager";

enum class VideoAnswer {
    Succeed,  // "AdsSucceed"
    Fail,     // "AdsFailed"
    Silent,   // no report at all, as when the player never comes back
};

// Shows ads inside the desktop window: a simulated video the player can watch to the end or
// close, and interstitials. The window code implements it; without one, videos are scripted.
class DesktopAdHost {
  public:
    virtual ~DesktopAdHost() = default;
    // Plays a video for `placement` (empty for none) and calls `finished(true)` when it was
    // watched to the end, `finished(false)` when closed early. May call back later or at once.
    virtual void PlayRewardVideo(const std::string& placement,
                                 std::function<void(bool watched)> finished) = 0;
    // Shows an interstitial and calls `closed` once it is gone (closed, or taken away).
    virtual void ShowInterstitial(const std::string& placement, std::function<void()> closed) = 0;
};

// Stands in for the game's native tools object on the desktop: the window draws the splash and
// the toast.
class DesktopToolsHost {
  public:
    virtual ~DesktopToolsHost() = default;
    virtual void ShowSplash(const std::string& picture) = 0;
    virtual void HideSplash() = 0;
    virtual void ShowToast(const std::string& message) = 0;
};

class ScriptedBridge : public NativeBridge {
  public:
    ScriptedBridge() = default;
    // The desktop's bridge: every video fails when the setting "ads_no_fill" is "1" or "true".
    static std::unique_ptr<ScriptedBridge> FromSettings();

    void Call(NativeTarget target, std::string_view method, std::vector<NativeArg> args) override;

    // Every call so far, in order.
    const std::vector<NativeCall>& calls() const { return calls_; }
    std::vector<NativeCall> CallsTo(std::string_view method) const;
    void ClearCalls() { calls_.clear(); }

    // How videos are answered when no queued answer is left (Succeed at first).
    void SetVideoAnswer(VideoAnswer answer) { default_answer_ = answer; }
    // Answers for the next videos, one each, before the default applies again.
    void QueueVideoAnswers(std::vector<VideoAnswer> answers);
    // What "GetVideoAvailable" reports back ("1" at first); "0" means none.
    void SetAvailability(std::string answer) { availability_ = std::move(answer); }
    // Every video fails, the host is not asked.
    void SetNoFill(bool no_fill) { no_fill_ = no_fill; }
    // Interstitials are shown and never reported closed, as an old Java half does.
    void SetInterstitialsUnreported(bool unreported) { interstitials_unreported_ = unreported; }
    // Makes calls of `method` throw NativeError, as a broken native side would.
    void FailMethod(std::string method) { failing_.insert(std::move(method)); }

    // Not owned; nullptr returns to scripted answers.
    void SetAdHost(DesktopAdHost* host) { host_ = host; }
    // Not owned; calls on the tools object go to it (and "AndroidDebug" to the log).
    void SetToolsHost(DesktopToolsHost* host) { tools_host_ = host; }

  private:
    void AnswerVideo(const std::string& placement);
    void CallTools(std::string_view method, const std::vector<NativeArg>& args);
    void Report(std::string method, std::string argument = {});

    std::vector<NativeCall> calls_;
    std::deque<VideoAnswer> queued_;
    VideoAnswer default_answer_ = VideoAnswer::Succeed;
    std::string availability_ = "1";
    bool no_fill_ = false;
    bool interstitials_unreported_ = false;
    std::set<std::string, std::less<>> failing_;
    DesktopAdHost* host_ = nullptr;
    DesktopToolsHost* tools_host_ = nullptr;
};
