/*
 * Sends each log message to the installed sinks, or to standard error when there are none. The
 * logging functions of Debug end in Debug::Write, which copies the sink list under the registry's
 * mutex and calls the sinks after releasing it. The mutex guards only that list, so a sink used
 * from several threads gets no locking from here. FileSink also counts the bytes it writes and
 * starts a new file at its limit.
 */
#include "engine/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
};

// A local static is built on first use, so code that logs while other globals are still being
// constructed finds a ready registry.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return "log";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "log";
}

void StderrSink::Write(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
}

FileSink::FileSink(const std::string& path, size_t max_bytes) : path_(path), max_bytes_(max_bytes) {
    // Rotation comes first because Open appends: a file already at the limit would otherwise take
    // one more line.
    RotateIfFull(path_, max_bytes_);
    Open();
}

void FileSink::Open() {
    file_ = std::fopen(path_.c_str(), "a");
    bytes_ = 0;
    if (file_) {
        // Counting starts from what the file already holds, so the limit covers earlier runs too.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        if (!ec) bytes_ = static_cast<size_t>(size);
    }
}

bool RotateIfFull(const std::string& path, size_t max_bytes) {
    if (max_bytes == 0) return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size < max_bytes) return false;
    std::filesystem::rename(path, path + ".1", ec);
    return !ec;
}

std::string Clip(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    // Steps back while the first dropped byte is a UTF-8 continuation byte. With max 2, the 3-byte
    // "aé" is cut at 1 and gives "a... (3 bytes)"; the suffix comes on top of max.
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, std::string_view message) {
    if (!file_) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const int written = std::fprintf(file_, "%s [%s] %.*s\n", stamp, LogLevelName(level),
                                     static_cast<int>(message.size()), message.data());
    std::fflush(file_);
    if (written > 0) bytes_ += static_cast<size_t>(written);
    // The file is closed before the rename and opened again under the old name. If the rename
    // fails, Open appends to the same full file and the next line tries again; if Open fails,
    // later lines are dropped.
    if (max_bytes_ > 0 && bytes_ >= max_bytes_) {
        std::fclose(file_);
        file_ = nullptr;
        RotateIfFull(path_, max_bytes_);
        Open();
    }
}

void CapturingSink::Write(LogLevel level, std::string_view message) {
    entries_.push_back({level, std::string(message)});
}

bool CapturingSink::Contains(std::string_view needle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.message.find(needle) != std::string::npos; });
}

bool CapturingSink::Contains(LogLevel level, std::string_view needle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.level == level && e.message.find(needle) != std::string::npos;
    });
}

size_t CapturingSink::Count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const Entry& e) { return e.level == level; }));
}

void Debug::Log(std::string_view message) {
    Write(LogLevel::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

namespace {
std::atomic<bool> debug_lines{false};
}

void Debug::LogDebug(std::string_view message) {
    if (debug_lines.load(std::memory_order_relaxed)) Write(LogLevel::Log, message);
}

void Debug::SetDebugLines(bool on) {
    debug_lines.store(on, std::memory_order_relaxed);
}

void Debug::Write(LogLevel level, std::string_view message) {
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        // Working on a copy lets a sink call AddSink or RemoveSink from its Write without locking
        // this mutex twice, and the shared pointers keep a sink alive that another thread removes
        // meanwhile.
        std::lock_guard lock(registry().mutex);
        sinks = registry().sinks;
    }
    if (sinks.empty()) {
        StderrSink().Write(level, message);
        return;
    }
    for (auto& s : sinks) s->Write(level, message);
}

void Debug::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(registry().mutex);
    registry().sinks.push_back(std::move(sink));
}

void Debug::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(registry().mutex);
    auto& v = registry().sinks;
    // Removes every entry for this sink, so one that was added twice is gone after one call.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Debug::ClearSinks() {
    std::lock_guard lock(registry().mutex);
    registry().sinks.clear();
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CapturingSink>()) {
    Debug::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() {
    Debug::RemoveSink(sink_);
}

}  // namespace engine
