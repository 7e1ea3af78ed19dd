#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log: return "log";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

void StderrSink::Write(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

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
    std::fprintf(file_, "%s [%s] %.*s\n", stamp, LogLevelName(level),
                 static_cast<int>(message.size()), message.data());
    std::fflush(file_);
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

void Debug::Log(std::string_view message) { Write(LogLevel::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void Debug::Write(LogLevel level, std::string_view message) {
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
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
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Debug::ClearSinks() {
    std::lock_guard lock(registry().mutex);
    registry().sinks.clear();
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CapturingSink>()) {
    Debug::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() { Debug::RemoveSink(sink_); }

}  // namespace engine
