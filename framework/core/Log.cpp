#include "framework/core/Log.h"

#include <chrono>
#include <ctime>
#include <iterator>
#include <fmt/format.h>

#include "platform/core/Debug.h"

namespace Orvix {

Log::Level Log::s_level = Log::Level::Trace;
Log::ClockFunction Log::s_clock = nullptr;

const char* Log::LevelName(Level level) {
    switch (level) {
        case Level::Fatal: return "FATAL";
        case Level::Error: return "ERROR";
        case Level::Warn: return "WARN";
        case Level::Info: return "INFO";
        case Level::Trace: return "TRACE";
    }
    return "TRACE";
}

namespace {
// Lines up to this size are built on the stack, so logging in a running round does not allocate.
using LineBuffer = fmt::basic_memory_buffer<char, 512>;

void AppendLine(LineBuffer& out, const char* level, int minute, int second, int millisecond, std::string_view message) {
    // Minute, second and millisecond without padding: "[TASLEN] [7:5:42 - TRACE] GAME START!!!".
    fmt::format_to(std::back_inserter(out), "[TASLEN] [{}:{}:{} - {}] {}", minute, second, millisecond, level, message);
}
}  // namespace

std::string Log::FormatLine(Level level, int minute, int second, int millisecond, std::string_view message) {
    LineBuffer line;
    AppendLine(line, LevelName(level), minute, second, millisecond, message);
    return std::string(line.data(), line.size());
}

void Log::SetClock(ClockFunction clock) { s_clock = clock; }

Log::WallClock Log::LocalWallClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    WallClock clock;
    clock.minute = local.tm_min;
    // A leap second reads as 60 in some C libraries; the header shows 0 to 59.
    clock.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    clock.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return clock;
}

void Log::LogImpl(Level level, std::string_view message) {
    // Nothing is formatted for a dropped line.
    if (static_cast<int32_t>(s_level) < static_cast<int32_t>(level)) return;
    const WallClock clock = s_clock ? s_clock() : LocalWallClock();
    LineBuffer buffer;
    AppendLine(buffer, LevelName(level), clock.minute, clock.second, clock.millisecond, message);
    const std::string_view line(buffer.data(), buffer.size());
    switch (level) {
        case Level::Fatal:
        case Level::Error: Platform::Debug::LogError(line); break;
        case Level::Warn: Platform::Debug::LogWarning(line); break;
        case Level::Info:
        case Level::Trace: Platform::Debug::Log(line); break;
    }
}

}  // namespace Orvix
