#pragma once
// A reader for .xlsx workbooks (a zip of XML parts): the worksheets in the workbook's order,
// with shared strings, inline strings, numbers and booleans. Only values are read; styles,
// formulas and everything else are ignored.
#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tools {

// A workbook that cannot be read: not a zip, a part missing or malformed, an entry too large.
class XlsxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct XlsxCell {
    enum class Kind { Empty, Number, Text, Bool, Error };
    Kind kind = Kind::Empty;
    std::string text;   // the value as written (a number's digits, a text, "1" for true)
    double number = 0;  // for numbers and booleans
};

struct XlsxSheet {
    std::string name;
    // Cells by (row, column), both from 1 as the spreadsheet shows them ("B3" is (3, 2)).
    std::map<std::pair<int, int>, XlsxCell> cells;

    // The cell at (row, column), an empty one when the sheet has none there.
    const XlsxCell& Cell(int row, int column) const;
};

struct XlsxWorkbook {
    std::vector<XlsxSheet> sheets;  // in the workbook's order, not by part name
};

// No part of a workbook we make is near this; a larger entry is refused before it is
// inflated (and while inflating, should its header lie about the size).
inline constexpr std::size_t kMaxXlsxPartBytes = 64u << 20;

// Reads every worksheet; throws XlsxError naming the file and what is wrong.
XlsxWorkbook ReadXlsx(const std::filesystem::path& file,
                      std::size_t max_part_bytes = kMaxXlsxPartBytes);

// "A" is 1, "AB" is 28; 0 for anything that is not a column name.
int XlsxColumnNumber(std::string_view letters);
// 1 is "A", 28 is "AB".
std::string XlsxColumnName(int column);

}  // namespace tools
