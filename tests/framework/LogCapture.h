#pragma once
// Captures what reaches the platform log while it lives, with the logger's clock fixed at
// 7 minutes, 5 seconds and 42 milliseconds past the hour so whole lines can be compared.
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Log.h"
#include "platform/core/Debug.h"

namespace TestSupport {

struct LoggedLine {
    Platform::Debug::Severity severity;
    std::string text;
};

class LogCapture {
public:
    static constexpr const char* HEADER_TIME = "7:5:42";

    LogCapture() {
        Platform::Debug::SetStderrEnabled(false);
        Orvix::Log::SetClock([] { return Orvix::Log::WallClock{7, 5, 42}; });
        m_previousLevel = Orvix::Log::GetLevel();
        Orvix::Log::SetLevel(Orvix::Log::Level::Trace);
        m_sink = Platform::Debug::AddSink([this](Platform::Debug::Severity severity, std::string_view text) {
            m_lines.push_back({severity, std::string(text)});
        });
    }
    ~LogCapture() {
        Platform::Debug::RemoveSink(m_sink);
        Orvix::Log::SetClock(nullptr);
        Orvix::Log::SetLevel(m_previousLevel);
        Platform::Debug::SetStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LoggedLine>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    // How many captured lines contain `fragment`.
    size_t Count(std::string_view fragment) const {
        size_t n = 0;
        for (const LoggedLine& line : m_lines) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    // The first captured line containing `fragment`, or null.
    const LoggedLine* Find(std::string_view fragment) const {
        for (const LoggedLine& line : m_lines) {
            if (line.text.find(fragment) != std::string::npos) return &line;
        }
        return nullptr;
    }
    bool Contains(std::string_view text) const {
        for (const LoggedLine& line : m_lines) {
            if (line.text == text) return true;
        }
        return false;
    }

    // The exact line the framework logger writes at the fixed clock.
    static std::string Line(const char* level, std::string_view message) {
        return std::string("[TASLEN] [") + HEADER_TIME + " - " + level + "] " + std::string(message);
    }

private:
    std::vector<LoggedLine> m_lines;
    int m_sink = 0;
    Orvix::Log::Level m_previousLevel = Orvix::Log::Level::Trace;
};

}  // namespace TestSupport
