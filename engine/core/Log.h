#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lapline {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, None = 3 };

// The engine's log. Lines go to standard error as "[info] text", "[warning] text", "[error] text",
// and to any capture sink installed by a test.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Whether a line at `level` goes anywhere (standard error or a sink): a caller that logs on a
    // hot path can skip composing a message that nobody would see.
    static bool Enabled(LogLevel level);

    // Lines below this level are not written to standard error (sinks still see every line).
    static void SetStderrLevel(LogLevel level);
    static LogLevel StderrLevel();
    static bool ParseLevel(std::string_view name, LogLevel& out);

    // Installs a sink that sees every line; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Captures every log line for the lifetime of the object (tests).
class LogCapture {
public:
    struct Line { LogLevel level; std::string text; };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view text) const;
    int CountOf(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int id_;
};

}  // namespace lapline
