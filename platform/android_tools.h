#pragma once
// The game's native tools object (splash, toast, vibration, debug output) and the two system
// services of the settings panel: sharing an invite and opening the store page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/owner.h"
#include "engine/tasks.h"
#include "platform/native_bridge.h"

class AndroidTools {
  public:
    // Creates the native object and calls its "OnInit".
    AndroidTools();

    // A void call by name on the native object with `data` as its arguments. Never throws: a
    // failing call is logged as an error and the caller goes on.
    void CallAndroid(std::string_view method, std::optional<std::vector<NativeArg>> data);

    void ShowSplash(std::string_view p_name);
    void HideSplash();
    void Shake(int32_t time);
    void ShowToast(std::string_view msg);
    void AndroidDebug(std::string_view tag, std::string_view msg);
    // The platform's default vibration, without the native object.
    void vibrate();
};

// The invite: a fixed line followed by the share link (setting "share_link").
std::string ShareText();
// Logs "分享", lets the frame end, waits 0.3 s, then shares the invite: through the native
// share sheet on a device, to the clipboard on the desktop. The task belongs to `owner`.
engine::TaskHandle StartShare(engine::OwnerRef owner);
// Opens the store page (setting "store_link") with the platform's link handler.
void OpenStorePage();
