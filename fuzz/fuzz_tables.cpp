// Any text given as either table must parse to a full table or to an error naming the file,
// never crash, and never give a half table.
//
// An input starting with byte 1 or 2 is one row of the real part or skill table: the next byte
// picks the row, the rest replaces it in the packaged table, so the fuzzer works inside a whole
// table (114 KB, larger than it would ever grow one by itself). Any other input is a whole table.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/tables.h"

namespace {

// The packaged table as the text before row i, the rows, and what follows the last.
struct SplitTable {
    std::string head, tail;
    std::vector<std::string> rows;

    SplitTable(const char* file, const char* list) {
        std::ifstream in(std::string(GORVATH_ASSETS_DIR) + "/Json/" + file);
        std::stringstream text;
        text << in.rdbuf();
        const auto doc = nlohmann::ordered_json::parse(text.str());
        for (const auto& row : doc.at(list)) rows.push_back(row.dump());
        head = std::string("{\"") + list + "\":[";
        tail = "]}";
    }
    std::string With(size_t i, std::string_view row) const {
        std::string out = head;
        for (size_t k = 0; k < rows.size(); ++k) {
            if (k) out += ',';
            out += k == i ? row : std::string_view(rows[k]);
        }
        return out + tail;
    }
};

void CheckParts(std::string_view text) {
    ButtonListParse parts = ParseButtonList(text, "Json/jsondata");
    if (parts.error.empty() != (parts.list.ConsList.size() == size_t(kButtonRows))) std::abort();
    if (!parts.error.empty() && parts.error.rfind("Json/jsondata", 0) != 0) std::abort();
}

void CheckSkills(std::string_view text) {
    Button2ListParse skills = ParseButton2List(text, "Json/jsondata2");
    if (skills.error.empty() != (skills.list.cons2List.size() == size_t(kButton2Rows)))
        std::abort();
    if (!skills.error.empty() && skills.error.rfind("Json/jsondata2", 0) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && (data[0] == 1 || data[0] == 2)) {
        static const SplitTable parts("jsondata.json", "ConsList");
        static const SplitTable skills("jsondata2.json", "cons2List");
        const SplitTable& table = data[0] == 1 ? parts : skills;
        const std::string whole = table.With(data[1] % table.rows.size(), text.substr(2));
        if (data[0] == 1) {
            CheckParts(whole);
        } else {
            CheckSkills(whole);
        }
        return 0;
    }
    CheckParts(text);
    CheckSkills(text);
    return 0;
}
