#pragma once
// The one place a failed save of a file the player owns (profile, stack records, preferences) is
// told to the player. A full disk or a read-only data directory makes every later save fail as
// well, so each kind of file is reported once until one of its saves succeeds again: one line on
// standard error in words a player can act on (even when the log is silenced or its file cannot
// be written either). The listener, where the window opens its message box, hears it once.
// The progress itself stays in memory and is written by the next save that works.
//
// Headless runs end with a non-zero status when any save failed (FailureCount() > 0).
#include <functional>
#include <string>
#include <string_view>

namespace Platform::SaveFailures {

// `what` names the file for the player ("your profile", "your highest tower"); `path` is where
// it was to be written and `reason` the system's error. This is the failure's only log line:
// callers do not log it as well.
void Report(std::string_view what, const std::string& path, const std::string& reason);
// A save of `what` worked: its next failure is told again.
void Succeeded(std::string_view what);

// Saves that failed since the start (or since Reset).
int FailureCount();
// Some kind's latest save failed.
bool Failing();

// Called with the player's message when saves start failing: the first failure while no kind
// is failing, so the player is told once however many kinds fail together; again only after a
// save of every kind that failed worked. Empty to remove. The window shows it in a message box;
// without one only standard error and the log carry it.
using Listener = std::function<void(const std::string& message)>;
void SetListener(Listener listener);

// Forgets counts and reported kinds (tests).
void Reset();

}  // namespace Platform::SaveFailures
