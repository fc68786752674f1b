/*
 * Writes log lines to standard error and passes them to the installed sinks. Info, Warning and
 * Error go through Write, which holds the recursive mutex for the whole line, sinks included;
 * AddSink and RemoveSink take the same mutex. The level filters standard error alone. LogCapture
 * is a sink that appends to its own list.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace lapline {
namespace {
struct SinkEntry { int id; Log::Sink sink; };
// A function-local static is built on first use, so logging works even from another file's static
// initialization.
std::vector<SinkEntry>& Sinks() { static std::vector<SinkEntry> s; return s; }
LogLevel& StderrLevelRef() { static LogLevel l = LogLevel::Info; return l; }
int nextSinkId = 1;
// Lines may come from the background file writer as well as the frame thread. Recursive: a sink
// may log, or add or remove sinks. Statically initialized, so it outlives every other static.
std::recursive_mutex logMutex;
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        default: return "";
    }
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

bool Log::Enabled(LogLevel level) {
    return level != LogLevel::None && (level >= StderrLevelRef() || !Sinks().empty());
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex);
    if (level >= StderrLevelRef() && level != LogLevel::None) {
        // The length is passed along because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks; walk a copy.
    if (!Sinks().empty()) {
        auto copy = Sinks();
        // A sink removed by an earlier one still gets this line, since it is in the copy.
        for (auto& s : copy) s.sink(level, text);
    }
}

void Log::SetStderrLevel(LogLevel level) { StderrLevelRef() = level; }
LogLevel Log::StderrLevel() { return StderrLevelRef(); }

// Matches exact lower-case names; for any other name `out` keeps its value.
bool Log::ParseLevel(std::string_view name, LogLevel& out) {
    if (name == "info") out = LogLevel::Info;
    else if (name == "warning") out = LogLevel::Warning;
    else if (name == "error") out = LogLevel::Error;
    else if (name == "none") out = LogLevel::None;
    else return false;
    return true;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(logMutex);
    int id = nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(logMutex);
    auto& s = Sinks();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it->id == id) { s.erase(it); return; }
    }
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the object must stay at its address and remove the sink before
    // lines_ goes; hence no copying, and the removal in the destructor.
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}
bool LogCapture::Contains(std::string_view text) const { return CountOf(text) > 0; }
// Counts lines, not occurrences: "a" in the single line "a b a" counts once. An empty text matches
// every line.
int LogCapture::CountOf(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_) n += l.text.find(text) != std::string::npos;
    return n;
}

}  // namespace lapline
