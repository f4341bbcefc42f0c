#include "framework/core/Log.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>

#include "platform/core/Debug.h"

namespace Orvix {

Log::Level Log::s_level = Log::Level::Trace;

namespace {
const char* LevelName(Log::Level level) {
    switch (level) {
        case Log::Level::Fatal: return "FATAL";
        case Log::Level::Error: return "ERROR";
        case Log::Level::Warn: return "WARN";
        case Log::Level::Info: return "INFO";
        case Log::Level::Trace: return "TRACE";
    }
    return "TRACE";
}
}  // namespace

std::string Log::FormatLine(Level level, int minute, int second, int millisecond, std::string_view message) {
    return fmt::format("[TASLEN] [{}:{}:{} - {}] {}", minute, second, millisecond, LevelName(level), message);
}

void Log::LogImpl(Level level, std::string_view message) {
    if (static_cast<int32_t>(s_level) < static_cast<int32_t>(level)) return;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    const std::string line = FormatLine(level, local.tm_min, local.tm_sec, millisecond, message);
    switch (level) {
        case Level::Fatal:
        case Level::Error: Platform::Debug::LogError(line); break;
        case Level::Warn: Platform::Debug::LogWarning(line); break;
        default: Platform::Debug::Log(line); break;
    }
}

}  // namespace Orvix
