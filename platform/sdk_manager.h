#pragma once
// The ad bridge component: forwards ad, vibration and utility requests to the native side by
// method name, and takes the native side's reports by method name. It sits on the first
// scene's object "SDKManager" (the name reports are addressed to) and survives scene loads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene.h"
#include "platform/native_bridge.h"

class SDKManager : public engine::Component {
  public:
    // The running bridge: set when first shown, cleared when destroyed.
    static inline SDKManager* instance = nullptr;

    // Last availability the native side reported; false until the first report.
    bool RewardVideoIsAvailable() const { return rewardVideoIsAvailable; }
    void SetRewardVideoIsAvailable(bool value) { rewardVideoIsAvailable = value; }

    // Outgoing calls, made at once. Errors of the native side propagate, except BannerDestory.
    void RewardVideo(const std::optional<std::string>& placementName);
    void LoadInterstitial();
    void Interstitial(std::string_view placementName);
    // "LoadInterstitial" now, "CreateInterstitial" with the placement after 2 s of game time.
    void PreInterstital(std::string placementName);
    void Banner(std::string_view placementName);
    void BannerDestory(std::string_view placementName, bool TrueorNot);
    // The answer comes back later through VideoAvailableCallback.
    void GetVideoAvailable();
    void Shake(int32_t time);
    void Test(std::string_view info);
    void FenXiang();
    void Pinglun();

    // Reports of the native side.
    void AdsSucceed();
    void AdsFailed();
    void VideoAvailableCallback(const std::string& androidcallback);
    void IMSFour(const std::string& message);
    void TimeOut(bool timeout);
    void AdsFirst();
    void AdsOut();
    void AdsClose();
    // The interstitial asked for last was closed, or could not be shown.
    void InterstitialClosed();

    // Runs the report method named `method`; unknown names are logged.
    void OnNativeReport(std::string_view method, const std::string& argument);

  private:
    void on_start() override;
    void on_destroy() override;
    void CallNative(std::string_view method, std::vector<NativeArg> args = {});

    bool rewardVideoIsAvailable = false;
    std::string receiver_;
    NativeBridge* registered_with_ = nullptr;
};
