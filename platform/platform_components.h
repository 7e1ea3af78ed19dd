#pragma once
// Lets scene files attach the platform components by type name: "SDKManager",
// "AppsFlyerManager" and "StoreDaDian" (field "scrollbar": path of the shop's scroll bar).
void RegisterPlatformComponents();
