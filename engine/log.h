#pragma once
// The one debug log of the game: three levels, UTF-8 messages, pluggable sinks.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes "[warning] message" lines to standard error.
class StderrSink : public LogSink {
  public:
    void Write(LogLevel level, std::string_view message) override;
};

// Appends to a log file; lines carry the local time. With a `max_bytes`, a file that reaches it
// (at open or while writing) becomes "<path>.1", replacing the older one, and a new file starts.
class FileSink : public LogSink {
  public:
    explicit FileSink(const std::string& path, size_t max_bytes = 0);
    ~FileSink() override;
    void Write(LogLevel level, std::string_view message) override;
    bool ok() const { return file_ != nullptr; }

  private:
    void Open();

    std::string path_;
    size_t max_bytes_ = 0;
    size_t bytes_ = 0;
    std::FILE* file_ = nullptr;
};

// Moves `path` to "<path>.1" (replacing it) when it holds `max_bytes` or more; true if it did.
bool RotateIfFull(const std::string& path, size_t max_bytes);

// At most `max` bytes of `text` for a log line (cut on a UTF-8 boundary), with the full size.
std::string Clip(std::string_view text, size_t max = 300);

// Keeps every line in memory; tests read it back.
class CapturingSink : public LogSink {
  public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    void Write(LogLevel level, std::string_view message) override;
    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(std::string_view needle) const;
    bool Contains(LogLevel level, std::string_view needle) const;
    size_t Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
};

// Debug.Log / Debug.LogWarning / Debug.LogError of the engine the game was written for.
struct Debug {
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // Lines for a developer chasing a problem (every tap): dropped unless debug lines are on.
    static void LogDebug(std::string_view message);
    static void SetDebugLines(bool on);
    static void Write(LogLevel level, std::string_view message);

    // Sinks receive every line. With no sink installed, lines go to standard error.
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
};

// Installs a capturing sink for its lifetime (and silences the default stderr output).
class ScopedLogCapture {
  public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CapturingSink& sink() { return *sink_; }
    const CapturingSink* operator->() const { return sink_.get(); }

  private:
    std::shared_ptr<CapturingSink> sink_;
};

}  // namespace engine
