#pragma once
// The game's reports to the Umeng analytics service: an event id with nothing, a label, or a
// map of string attributes. The ids, labels and attribute keys are read by people; keep them.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base.h"
#include "platform/analytics_sink.h"
#include "platform/umeng_events.h"

class YouMeng : public BASE<YouMeng> {
  public:
    // The app key (24 hex digits) and channel: settings "umeng_app_key", "umeng_channel".
    static std::string YOUMENGID();
    static std::string Channel();
    // "U" of the reports.
    static std::string DeviceId();

    // Starts the SDK with the app key and the channel; the ad bridge does it once.
    void StartGameAcs();

    void SendEvent(_UMengEventType eventType);
    void SendEvent(std::string_view name, std::string_view value);
    void SendEvent(std::string_view name, const AttributeMap& value);

    // "IMS001" after a Mecha purchase: "A" "0"; "B" ... "E" "0" when Mecha 2 ... 5 is owned
    // (RoboBuy entries 1 ... 4), else "1".
    AttributeMap IMSone(std::span<const bool> RoboBuy) const;
    // "IMS002" on a part upgrade tap: "A" ... "E" the progress of Mechas 1 ... 5.
    AttributeMap IMStwo(const std::array<float, 5>& progress) const;
    // "IMS003" on a video request; asks the bridge for availability on the way, but reports
    // the previous answer (the new one arrives later).
    AttributeMap IMSThree(_UMengEventType evevnttype) const;
    // The shop opened from the top bar, with the current Mecha as "G".
    void IMB001(int robottype);
    // One event per part of the first Mecha when the app loses focus: label "-1" locked,
    // "1" at its highest level, "0" otherwise. The spans hold at least 28 entries.
    void Roboactive(std::span<const bool> UnLock, std::span<const int> levels,
                    std::span<const float> LvMax);

    // The part event id of part i (0 ... 26); anything else gives "APower07".
    static std::string numToTypestring(int i);
};
