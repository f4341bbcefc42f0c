/*
 * Writes each line to standard error and then to the sinks in the order they were added, under one
 * lock shared by all threads. Ids count up from 1 and are not handed out again after a removal, so
 * an old id cannot hit a newer sink.
 */
#include "platform/core/Debug.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform::Debug {
namespace {
struct SinkEntry {
    int id;
    Sink sink;
};
std::vector<SinkEntry>& Sinks() {
    // Built on first use, so logging works even from another file's static initialisers.
    static std::vector<SinkEntry> s_sinks;
    return s_sinks;
}
int s_nextSinkId = 1;
bool s_stderrEnabled = true;
// Lines may come from a worker (the analytics start); recursive so a sink may log.
std::recursive_mutex& Lock() {
    static std::recursive_mutex s_lock;
    return s_lock;
}
}  // namespace

void Write(Severity severity, std::string_view text) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (s_stderrEnabled) {
        // Written by length, as a string_view need not end in a zero byte.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    for (const SinkEntry& entry : Sinks()) entry.sink(severity, text);
}

void Log(std::string_view text) { Write(Severity::Info, text); }
void LogWarning(std::string_view text) { Write(Severity::Warning, text); }
void LogError(std::string_view text) { Write(Severity::Error, text); }

int AddSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    int id = s_nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void RemoveSink(int id) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto& sinks = Sinks();
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            // Erasing invalidates the iterator, so the loop must end here; an unknown id changes
            // nothing.
            return;
        }
    }
}

void SetStderrEnabled(bool enabled) { s_stderrEnabled = enabled; }
bool StderrEnabled() { return s_stderrEnabled; }

}  // namespace Platform::Debug
