// Any bytes given as the designers' workbook convert to both tables or to an error, never
// crash, never give a half table, and never inflate a part past the reader's limit.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log.h"
#include "tools/excel_to_json.h"

namespace {

class NullSink : public engine::LogSink {
  public:
    void Write(engine::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Debug::AddSink(std::make_shared<NullSink>());
        return true;
    }();
    (void)quiet;
    // The reader opens a file: an anonymous one in memory holds the input.
    const int fd = memfd_create("workbook", 0);
    if (fd < 0) return 0;
    if (size > 0 && write(fd, data, size) != ssize_t(size)) {
        close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const tools::WorkbookConversion c = tools::ConvertWorkbook(path);
    close(fd);
    if (c.tables.has_value() == !c.error.empty()) std::abort();
    if (c.tables && (c.tables->parts.rfind("{\n \"ConsList\": [\n", 0) != 0 ||
                     c.tables->skills.rfind("{\n \"cons2List\": [\n", 0) != 0))
        std::abort();
    return 0;
}
