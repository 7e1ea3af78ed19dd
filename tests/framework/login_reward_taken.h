#pragma once
// A save whose player has already taken today's login reward, so the game opens on the main
// screen rather than on the login offer (which has no close button).
#include "core/records.h"
#include "engine/kv_store.h"
#include "engine/wall_clock.h"

inline void SaveLoginRewardTakenToday(engine::KeyValueStore& store) {
    DailyData today;
    today.ANewPrice = false;
    store.SetString("DailyData", ToJson(today));
    store.SetString("LastTime", engine::StoredTimeText(engine::Wall().Now()));
    store.Flush();
}
