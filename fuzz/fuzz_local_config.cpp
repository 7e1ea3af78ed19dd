// Any bytes as the local parts configuration: the loader must never crash, and every row it
// keeps must be a complete one.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "framework/config_parts.h"
#include "framework/local_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ScopedLogCapture quiet;
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    auto rows = LocalConfigManager::LoadFromText<Config_Parts>(xml);
    Config_PartsManager parts;
    parts.SetRows(rows);
    for (const Config_Parts& row : rows) {
        if (!parts.JudgeHasData(row.id)) std::abort();
    }
    if (parts.GetDict().size() > rows.size()) std::abort();
    return 0;
}
