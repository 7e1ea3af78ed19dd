#pragma once
// Connects the start-up scenes to the platform: the splash through the native tools object and
// the ad bridge's test call through SDKManager.

// Fills GameGate::links.MakeTools and SdkTest; keeping the screen on stays the front end's.
void InstallPlatformStartupLinks();
