#pragma once
// The platform log: every line goes to standard error and to the sinks added here (the log file
// in the data directory is one). Three severities, as the platform logs of phones have.
#include <functional>
#include <string_view>

namespace Platform::Debug {

enum class Severity { Info, Warning, Error };

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void Write(Severity severity, std::string_view text);

// A sink sees every line after standard error has. Returns an id for RemoveSink.
using Sink = std::function<void(Severity, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int id);

// Tests and the headless bot silence standard error; sinks still see every line.
void SetStderrEnabled(bool enabled);
bool StderrEnabled();

}  // namespace Platform::Debug
