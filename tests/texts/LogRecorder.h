#pragma once
// Records what reaches the platform log while it lives, and keeps standard error quiet.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"

namespace TextsTest {

class LogRecorder {
public:
    struct Line {
        Platform::Debug::Severity severity;
        std::string text;
    };

    LogRecorder() {
        Platform::Debug::SetStderrEnabled(false);
        m_sink = Platform::Debug::AddSink([this](Platform::Debug::Severity s, std::string_view text) {
            m_lines.push_back({s, std::string(text)});
        });
    }
    ~LogRecorder() {
        Platform::Debug::RemoveSink(m_sink);
        Platform::Debug::SetStderrEnabled(true);
    }

    // Lines whose text ends with `message` (the logger puts its header in front).
    int Count(Platform::Debug::Severity severity, std::string_view message) const {
        int n = 0;
        for (const Line& line : m_lines) {
            if (line.severity == severity && line.text.size() >= message.size() &&
                line.text.compare(line.text.size() - message.size(), message.size(), message) == 0) {
                ++n;
            }
        }
        return n;
    }
    const std::vector<Line>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    int m_sink = 0;
    std::vector<Line> m_lines;
};

}  // namespace TextsTest
