// The upgrade screens are named by the game scene's file, so every program that links them
// registers them before any scene loads, whether or not it calls this library itself.
#include "upgrades/bot_panel.h"
#include "upgrades/produce_on_click.h"
#include "upgrades/reborn.h"
#include "upgrades/right.h"
#include "upgrades/right5.h"
#include "upgrades/robot_panel.h"

void RegisterUpgradeComponents() {
    RegisterRightComponent();
    RegisterBotPanelComponent();
    RegisterProduceOnClickComponent();
    RegisterRobotPanelComponent();
    RegisterRight5Component();
    RegisterRebornComponent();
}

extern "C" {
// Kept by the linker through the library's link options; see upgrades/CMakeLists.txt.
extern const bool gorvath_upgrade_components;
const bool gorvath_upgrade_components = (RegisterUpgradeComponents(), true);
}
