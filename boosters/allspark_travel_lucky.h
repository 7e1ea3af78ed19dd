#pragma once
// The Allspark, Time travel and Lucky draw panels for the scene files.

// Registers FirePanel, TimeTravel and LuckyTimePanel with their scene-set fields.
void RegisterAllsparkTravelLuckyComponents();
