/*
 * Turns failed saves into one message per kind of file, using a process-wide set of the kinds now
 * failing. Report adds a kind and Succeeded removes it, which arms its message again. The set is
 * unguarded, so calls must not overlap between threads.
 */
#include "platform/services/SaveFailures.h"

#include <cstdio>
#include <set>

#include "platform/core/Debug.h"

namespace Platform::SaveFailures {
namespace {
struct State {
    std::set<std::string, std::less<>> reported;
    int failures = 0;
    Listener listener;
};
State& Current() {
    static State s_state;
    return s_state;
}
}  // namespace

void Report(std::string_view what, const std::string& path, const std::string& reason) {
    State& state = Current();
    // Counted before the early return, so repeated failures of a kind already reported still raise
    // FailureCount.
    ++state.failures;
    if (state.reported.count(what) != 0) return;
    // Read before the insertion below, which would make the set non-empty and keep the listener
    // from ever being called.
    const bool firstFailing = state.reported.empty();
    state.reported.emplace(what);
    const std::string message = "tavrin: " + std::string(what) + " could not be saved to " + path + " (" + reason +
                                "). Your progress is kept while the game runs; free some disk space or make the "
                                "folder writable and it is saved at the next chance.";
    // Standard error always gets it, once: the log's own copy goes only to its sinks when
    // standard error is silenced (the headless bot), and to both otherwise.
    if (Debug::StderrEnabled()) {
        Debug::LogError(message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
        Debug::LogError(message);
    }
    if (firstFailing && state.listener) state.listener(message);
}

void Succeeded(std::string_view what) {
    State& state = Current();
    if (auto it = state.reported.find(what); it != state.reported.end()) state.reported.erase(it);
}

int FailureCount() { return Current().failures; }

bool Failing() { return !Current().reported.empty(); }

void SetListener(Listener listener) { Current().listener = std::move(listener); }

// The listener stays installed; only the count and the reported kinds are cleared.
void Reset() {
    State& state = Current();
    state.reported.clear();
    state.failures = 0;
}

}  // namespace Platform::SaveFailures
