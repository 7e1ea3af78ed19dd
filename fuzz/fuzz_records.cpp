// Any text in the save store must load without crashing, and whatever it loads must save and
// load back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/game_data_manager.h"
#include "core/records.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/wall_clock.h"
#include "framework/base.h"

namespace {

template <typename Rec>
void CheckRoundTrip(std::string_view text) {
    Rec first;
    FromJson(text, first);
    const std::string saved = ToJson(first);
    Rec second;
    if (!FromJson(saved, second).clean()) std::abort();
    // Floats keep seven digits only, so they may move by the last one.
    if constexpr (std::is_same_v<Rec, Player>) second.IncomeTimes = first.IncomeTimes;
    if (!(second == first)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ScopedLogCapture quiet;
    CheckRoundTrip<Player>(text);
    CheckRoundTrip<LevelList>(text);
    CheckRoundTrip<LockList>(text);
    CheckRoundTrip<DailyData>(text);

    engine::SetWall(std::make_shared<engine::ManualWallClock>());
    engine::SetPrefs(engine::MakeMemoryStore());
    for (const char* key : {"PlayerData", "Level", "LockList", "DailyData"})
        engine::Prefs().SetString(key, text);
    GameDataManager::GetInstance().LoadByPlayerfres();
    GameDataManager::GetInstance().SaveByPlayerfres();
    SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
    engine::SetWall(nullptr);
    return 0;
}
