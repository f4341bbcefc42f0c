#include "platform/core/Debug.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace Platform::Debug {
namespace {
struct SinkEntry {
    int id;
    Sink sink;
};
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> s_sinks;
    return s_sinks;
}
int s_nextSinkId = 1;
bool s_stderrEnabled = true;
}  // namespace

void Write(Severity severity, std::string_view text) {
    if (s_stderrEnabled) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    for (const SinkEntry& entry : Sinks()) entry.sink(severity, text);
}

void Log(std::string_view text) { Write(Severity::Info, text); }
void LogWarning(std::string_view text) { Write(Severity::Warning, text); }
void LogError(std::string_view text) { Write(Severity::Error, text); }

int AddSink(Sink sink) {
    int id = s_nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void RemoveSink(int id) {
    auto& sinks = Sinks();
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            return;
        }
    }
}

void SetStderrEnabled(bool enabled) { s_stderrEnabled = enabled; }

}  // namespace Platform::Debug
