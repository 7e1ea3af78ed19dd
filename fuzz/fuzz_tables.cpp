// Any text given as either table must parse to a full table or to an error naming the file,
// never crash, and never give a half table.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ButtonListParse parts = ParseButtonList(text, "Json/jsondata");
    if (parts.error.empty() != (parts.list.ConsList.size() == size_t(kButtonRows))) std::abort();
    if (!parts.error.empty() && parts.error.rfind("Json/jsondata", 0) != 0) std::abort();
    Button2ListParse skills = ParseButton2List(text, "Json/jsondata2");
    if (skills.error.empty() != (skills.list.cons2List.size() == size_t(kButton2Rows))) {
        std::abort();
    }
    if (!skills.error.empty() && skills.error.rfind("Json/jsondata2", 0) != 0) std::abort();
    return 0;
}
