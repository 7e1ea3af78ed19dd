#pragma once
// Starts the AppsFlyer SDK when first shown, with the settings "appsflyer_dev_key" and
// "appsflyer_app_id". The game sends nothing else to it.
#include "engine/scene.h"

class AppsFlyerManager : public engine::Component {
  public:
    static constexpr const char* kCallbackReceiver = "AppsFlyerTrackerCallbacks";

  private:
    void on_start() override;
};
