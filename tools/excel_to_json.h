#pragma once
// The workbook the designers edit (sheet 1: 140 part rows, sheet 2: 26 skill rows, each under
// a header row) turned into the game's two table texts, "Json/jsondata" and "Json/jsondata2".
#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene.h"

namespace tools {

struct TableTexts {
    std::string parts;   // {"ConsList": [...]}, in the packaged file's own layout
    std::string skills;  // {"cons2List": [...]}
};

struct WorkbookConversion {
    std::optional<TableTexts> tables;
    std::string error;  // names the file, or the sheet, row and column of a bad cell
};

// Reads the workbook and converts both sheets; logs the lines the designers look for
// ("----读取文件中" and the path, the path again or "未找到", then both texts).
WorkbookConversion ConvertWorkbook(const std::filesystem::path& workbook);

// Writes both texts or neither: each goes to a temporary file beside its target and both are
// renamed into place only once both are written whole. On failure the earlier files stay as
// they were and `error` says why.
bool WriteTables(const TableTexts& tables, const std::filesystem::path& parts_file,
                 const std::filesystem::path& skills_file, std::string& error);

// Converts `workbook` into `out_dir`/jsondata.json and jsondata2.json, the game's own files
// when `out_dir` is assets/Json. The error is empty on success.
std::string ConvertWorkbookInto(const std::filesystem::path& workbook,
                                const std::filesystem::path& out_dir);

// Development component: converts once when created and does nothing afterwards. Relative
// paths are taken from the folder above the packaged assets (the project when run from it).
class ExcelToJson : public engine::Component {
  public:
    ExcelToJson() { no_frame_hooks_as(typeid(ExcelToJson)); }

    std::string workbook = "assets-src/ButtonConfines.xlsx";
    std::string outputFolder = "assets/Json";
    // Result of the conversion: empty when it worked.
    std::string error;
    bool converted = false;

  private:
    void on_awake() override;
};

void RegisterExcelToJsonComponent();

}  // namespace tools
