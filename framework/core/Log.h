#pragma once
// The leveled logger every part of the game writes through. Callers compose the text; the logger
// only drops lines above the threshold, adds the header and hands the line to the platform log.
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvix {

class Log {
public:
    enum class Level : int32_t { Fatal = 0, Error = 1, Warn = 2, Info = 3, Trace = 4 };

    static void SetLevel(Level level) { s_level = level; }
    static Level GetLevel() { return s_level; }

    static void Fatal(std::string_view message) { LogImpl(Level::Fatal, message); }
    static void Error(std::string_view message) { LogImpl(Level::Error, message); }
    static void Warning(std::string_view message) { LogImpl(Level::Warn, message); }
    static void Info(std::string_view message) { LogImpl(Level::Info, message); }
    static void Trace(std::string_view message) { LogImpl(Level::Trace, message); }

    static void LogImpl(Level level, std::string_view message);

    // The line LogImpl writes for a message at the given wall-clock minute, second and millisecond.
    static std::string FormatLine(Level level, int minute, int second, int millisecond, std::string_view message);
    // The upper-case name the header carries: FATAL, ERROR, WARN, INFO, TRACE.
    static const char* LevelName(Level level);

    // The part of the local time the header shows. The clock is replaceable so tests can compare
    // whole lines; null restores the local wall clock.
    struct WallClock {
        int minute = 0;
        int second = 0;
        int millisecond = 0;
    };
    using ClockFunction = WallClock (*)();
    static void SetClock(ClockFunction clock);
    static WallClock LocalWallClock();

private:
    static Level s_level;
    static ClockFunction s_clock;
};

}  // namespace Orvix
