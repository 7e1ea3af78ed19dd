// gorvath-tables WORKBOOK OUTDIR: the designers' workbook into the game's two tables,
// OUTDIR/jsondata.json and OUTDIR/jsondata2.json. Both are written or neither.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "tools/excel_to_json.h"

namespace {

// The converter logs both tables whole; the terminal gets only warnings and errors unless
// --verbose asks for everything.
class TerminalSink : public engine::LogSink {
  public:
    explicit TerminalSink(bool verbose) : verbose_(verbose) {}
    void Write(engine::LogLevel level, std::string_view message) override {
        if (verbose_ || level != engine::LogLevel::Log) inner_.Write(level, message);
    }

  private:
    bool verbose_;
    engine::StderrSink inner_;
};

constexpr const char* kUsage =
    "usage: gorvath-tables [--verbose] WORKBOOK OUTDIR\n"
    "Writes OUTDIR/jsondata.json (sheet 1, 140 parts) and OUTDIR/jsondata2.json (sheet 2, 26\n"
    "skill levels). Exit 0 when both are written, 2 with the error when nothing is.\n";

}  // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    std::string paths[2];
    int n = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (n < 2) {
            paths[n++] = argv[i];
        } else {
            n = 3;
        }
    }
    if (n != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    engine::Debug::AddSink(std::make_shared<TerminalSink>(verbose));
    const std::string error = tools::ConvertWorkbookInto(paths[0], paths[1]);
    if (!error.empty()) {
        std::fprintf(stderr, "gorvath-tables: nothing written: %s\n", error.c_str());
        return 2;
    }
    std::printf(
        "gorvath-tables: wrote %s/jsondata.json (140 parts) and %s/jsondata2.json (26 "
        "skill levels)\n",
        paths[1].c_str(), paths[1].c_str());
    return 0;
}
