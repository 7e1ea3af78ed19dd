#pragma once
// The ad facade: screens ask it for a rewarded video with a success action (and rarely a
// failure action) and get exactly one of them run later, when the native side reports.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/base.h"
#include "platform/umeng_events.h"

// Ad placements as the native side knows them: ten rewarded-video and two interstitial ones.
enum class _AdsplacementName {
    rv_im001,
    rv_im002,
    rv_im003,
    rv_im004,
    rv_im005,
    rv_im006,
    rv_im007,
    rv_im008,
    rv_im009,
    rv_im010,
    is_im001,
    is_im002,
};

std::string MemberName(_AdsplacementName value);

class ADDS : public BASE<ADDS> {
  public:
    // False runs every success action at once, with no video and no report (skip-ads mode).
    bool AddsSwitch = true;
    // The last request only: a new ShowAdds replaces it, a report does not clear it.
    std::function<void()> Sucess;
    std::function<void()> Failed;
    _UMengEventType _eventType = _UMengEventType::BX001;

    // Requests a rewarded video. `sucess` or `failed` runs later, from the native report,
    // never inside this call (except in skip-ads mode).
    void ShowAdds(std::function<void()> sucess, std::function<void()> failed,
                  _UMengEventType eventType);
    // Requests an interstitial, unless the player has bought "no ads" or one asked for earlier
    // is not closed yet: one interstitial at a time.
    void ShowPage(std::string_view placementName);
    // From the request until the native side reports it closed (or that none could be shown),
    // or until it has waited kInterstitialGiveUpSeconds.
    bool InterstitialUp() const { return interstitial_up_; }

    // A native side that never reports an interstitial closed (an old Java half, an adapter
    // that forgets) must not hold the dialogs and the later ads back for the rest of the run:
    // one still up after this much game time in focus is taken as closed, with a warning.
    static constexpr double kInterstitialGiveUpSeconds = 120;
    // Game time that passed with the window in focus (the game clock calls it every frame).
    void InterstitialWaited(double seconds);
    // The interstitial is on the game's own screen now (the desktop's overlay): its wait for
    // the report starts again, as the player still looks at it.
    void InterstitialShowing() { interstitial_waited_ = 0; }

    // The rewarded-video placement of an event type, or none.
    static std::optional<std::string> UMengEventToPlacementName(_UMengEventType Utype);

    // Reported by the bridge: the video was watched to the end.
    void AddsSucess();
    // Reported by the bridge (after its toast): no video, or not finished.
    void AddsFailed();
    // Reported by the bridge: the interstitial was closed, or could not be shown.
    void InterstitialClosed();

  private:
    bool interstitial_up_ = false;
    double interstitial_waited_ = 0;
};
