// Any text given as a Mecha model file either reads as a model of bounded size or is refused
// with a logged error naming the model, never a crash or a load that runs away.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "engine/mesh3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::ScopedLogCapture log;
    auto model = engine::ParseModel(text, "Models/Fuzz");
    if (!model) {
        if (!log->Contains(engine::LogLevel::Error, "Models/Fuzz")) std::abort();
        return 0;
    }
    if (model->root.TriangleCount() > 200000) std::abort();
    model->SlotNodes();
    engine::MeshBounds(model->root);
    return 0;
}
