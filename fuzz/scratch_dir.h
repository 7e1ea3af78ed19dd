#pragma once
// A folder of the fuzz target's own for the files it hands to a loader: in memory (/dev/shm)
// where there is one, else the temp folder; one per process, removed when the process exits.
// Folders left by processes that died (a crash ends a run without exit handlers) are removed
// when the next one starts.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

inline std::filesystem::path ScratchBase() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    if (fs::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0) return shm;
    return fs::temp_directory_path();
}

// Removes the folders "<prefix><pid>" in `base` whose process is gone.
inline void RemoveOrphans(const std::filesystem::path& base, std::string_view prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
}

// "<base>/<prefix><pid>", made on the first call and removed at exit; the prefix of the first
// call names it.
inline const std::filesystem::path& ScratchDir(std::string_view prefix) {
    namespace fs = std::filesystem;
    // Never destroyed, so it is still there when the exit handler removes the folder.
    static const fs::path* const dir = [prefix] {
        const fs::path base = ScratchBase();
        RemoveOrphans(base, prefix);
        if (base != fs::temp_directory_path()) RemoveOrphans(fs::temp_directory_path(), prefix);
        auto* d = new fs::path(base / (std::string(prefix) + std::to_string(getpid())));
        fs::create_directories(*d);
        return d;
    }();
    static const bool removed_at_exit = [] {
        return std::atexit([] {
                   std::error_code ec;
                   fs::remove_all(*dir, ec);
               }) == 0;
    }();
    (void)removed_at_exit;
    return *dir;
}

// Writes the file whole; a scratch file that cannot be written would leave the loader reading
// something other than the input, so the run stops.
inline void WriteScratch(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", file.c_str());
        std::exit(2);
    }
}

}  // namespace fuzz
